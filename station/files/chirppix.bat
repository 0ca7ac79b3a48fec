#!/bin/sh
# ChirpPix: chirppix.bat <start frequency f0 in Hz>
# Turns the grey picture "tmpchpin.bmp" of the install folder (the current
# folder) into "chirpout.wav", one swept tone per picture row; the tool writes
# the sound under a scratch name and renames it when it is whole.
here=$(dirname "$0")
rm -f chirpout.tmp
exec "$here/chirppix" "$1"
