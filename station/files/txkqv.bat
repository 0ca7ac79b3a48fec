#!/bin/sh
# Coder: txkqv.bat <coded name> <redundancy 10|20|40|70, or 100 for the weak-signal mode>
# The station may pass both words as one argument; re-split them on blanks.
# Runs the three coder stages in the install folder (the current folder) and
# writes "xkqv.txt" last: its second-to-last line starts with "The cli" on
# success and says what failed otherwise.
here=$(dirname "$0")
set -- $*
name=$1
mode=$2
rm -f woutkqv.wav kqvsym.bin kqvmod.flt xkqv.tmp
: > f2wkqv.txt
if "$here/bin2sym" "$name" "$mode" && "$here/modpm" && "$here/flt2wav" && [ -s woutkqv.wav ]; then
  cat f2wkqv.txt > xkqv.tmp
  printf 'The client file %s is coded into woutkqv.wav at %s %% redundancy.\n' "$name" "$mode" >> xkqv.tmp
else
  rm -f woutkqv.wav kqvsym.bin kqvmod.flt
  reason=$(tail -n 1 f2wkqv.txt)
  [ -n "$reason" ] || reason="a coder stage stopped without a message"
  cat f2wkqv.txt > xkqv.tmp
  printf 'Coding failed: %s\n' "$reason" >> xkqv.tmp
fi
printf 'End of coder log.\n' >> xkqv.tmp
mv -f xkqv.tmp xkqv.txt
