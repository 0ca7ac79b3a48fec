/*
 * Reads and writes the station's line-based settings file. settingsLines splits raw text into at
 * most kSettingsLines lines. parseSettings maps each 1-based line number to a Settings field and
 * replaces a missing or malformed value with that field's default. formatSettings emits the fields
 * in the same line order, so the two functions must change together. writeSettingsFile writes a
 * ".new" file beside the target, syncs it and renames it over the target, so a failed write leaves
 * the old file in place.
 */
#include "app/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tavolk {

const char* pttLineText(PttLine p) {
    switch (p) {
    case PttLine::Rts: return "RTS";
    case PttLine::Dtr: return "DTR";
    case PttLine::RtsDtr: return "RTS+DTR";
    case PttLine::None: return "NONE";
    }
    return "RTS";
}

namespace {

// Strips only spaces and tabs, at both ends; an all-blank string gives an empty one.
std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A whole decimal integer, or nothing. The station always writes valid numbers;
// anything else in a numeric line falls back to that line's default.
std::optional<std::int64_t> toInt(const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    std::int64_t v = 0;
    const char* first = t.data();
    // from_chars does not accept a leading '+', so it is stepped over here; a '-' is left to
    // from_chars. Example: " +42 " trims to "+42" and gives 42.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
    // Rejects values out of int64 range (an error code) and trailing text such as "42x" (ptr stops
    // short of the end).
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::int64_t intOr(const std::string& text, std::int64_t fallback) {
    return toInt(text).value_or(fallback);
}

// isOne needs exactly "1", so a missing or empty line reads as false; notZero is false only for
// exactly "0", so a missing line reads as true.
bool isOne(const std::string& t) { return t == "1"; }
bool notZero(const std::string& t) { return t != "0"; }

// Reads a number after a fixed tag. A line without the tag, or with a bad number after it, gives
// the fallback; for example, "tr=255" with prefix "tr=" gives 255.
std::int64_t prefixed(const std::string& line, const std::string& prefix, std::int64_t fallback) {
    if (line.compare(0, prefix.size(), prefix) != 0) return fallback;
    return intOr(line.substr(prefix.size()), fallback);
}

std::int64_t speedFrom(const std::string& t) {
    // An empty line, a lone "-" or any text that is not a number all mean 0.
    if (t.empty() || t == "-") return 0;
    return intOr(t, 0);
}

int txLevelFrom(const std::string& t) {
    std::int64_t v = intOr(t, 50);
    // Values below 5 reset to 50 rather than being raised to 5: 3 gives 50, 250 gives 100 and 70
    // stays 70.
    if (v < 5) return 50;
    // Above 100 % would overflow the 16-bit channel volume: cap it.
    if (v > 100) return 100;
    return int(v);
}

// Each validator keeps only the values it lists and otherwise returns its default; formatSettings
// runs them again, so an unlisted value held in memory is written as the default.
std::string validatedAutoRename(const std::string& t) { return (t == "0" || t == "1") ? t : "1"; }
std::string validatedResize(const std::string& t) {
    return (t.size() == 1 && t[0] >= '0' && t[0] <= '3') ? t : "1";
}
std::string validatedOverlayMode(const std::string& t) {
    return (t.size() == 1 && t[0] >= '1' && t[0] <= '5') ? t : "3";
}
std::string validatedSquelch(const std::string& t) {
    return (t == "-20dB" || t == "-30dB" || t == "-40dB") ? t : "-30dB";
}
std::string flag(bool b) { return b ? "1" : "0"; }

// Removes CR and LF anywhere in the value, since either one would split it into two lines and
// shift every later line number when read back.
std::string withoutLineEnds(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

}  // namespace

Settings parseSettings(const std::vector<std::string>& in) {
    // Lines are numbered from 1 as in the file. A line past the end of a short file reads as
    // empty, so each field takes its empty-input default.
    auto line = [&](int n) -> std::string {
        return n <= int(in.size()) ? in[std::size_t(n - 1)] : std::string();
    };
    Settings s;

    // Line 1: a bare number 1..255 is a port number; "0" disables the port.
    std::string port = line(1);
    if (port.rfind("COM", 0) != 0) {
        // Only a bare number with no surrounding blanks becomes a COM name: "5" gives "COM5",
        // while " 5", "0" and "300" are kept as written.
        if (auto n = toInt(port); n && *n >= 1 && *n <= 255 && trimmed(port) == port)
            port = "COM" + std::to_string(*n);
    }
    s.ComPortName = port;
    s.LastOpenFolder = line(2);
    s.LastSaveFolder = line(3);
    s.TxLevel = txLevelFrom(line(4));
    // A call sign shorter than 2 characters becomes "NOCALL".
    s.CallSign = line(5).size() < 2 ? "NOCALL" : line(5);
    s.OpenRxFile = isOne(line(7));
    s.SaveRxFile = isOne(line(8));
    s.UseWaterfallId = isOne(line(9));
    const std::string ptt = line(10);
    // Any text other than the three listed, including an empty line, selects RTS.
    s.pttLine = ptt == "DTR" ? PttLine::Dtr : ptt == "RTS+DTR" ? PttLine::RtsDtr
              : ptt == "NONE" ? PttLine::None : PttLine::Rts;
    std::int64_t dev = intOr(line(11), -1);
    // Only 0 or 1 picks a numbered device; anything else, such as 2 or a missing line, gives -1.
    s.SoundDevice = (dev == 0 || dev == 1) ? int(dev) : -1;
    s.SaveWithTimeStamp = isOne(line(12));
    s.RxOnWhileDecoding = isOne(line(13));
    s.SaveTxAsPrecoded = isOne(line(14));
    s.AutoSaveJp2 = isOne(line(15));
    s.ShowDosWindows = isOne(line(16));
    s.AcceptBadBlocks = isOne(line(17));
    s.AbortRecordOnSquelch = isOne(line(18));
    s.SquelchLevel = validatedSquelch(line(19));
    s.AudioTxLevel = txLevelFrom(line(20));
    s.ViewerFontName = line(21).size() < 3 ? "Arial" : line(21);
    std::int64_t fs = intOr(line(22), 10);
    // Sizes below 2 become 10, and larger sizes are capped at 10000 before narrowing, so a huge
    // number cannot overflow the int.
    s.ViewerFontSize = fs < 2 ? 10 : int(std::min<std::int64_t>(fs, 10000));
    s.OverlayFontName = line(23).size() < 2 ? "Arial" : line(23);
    s.OverlayFontColor = intOr(line(24), 0);
    // Line 25 marks a file written by this version; without it line 26 is stale.
    s.IrfanViewFolder = line(25).rfind("Ver", 0) == 0 ? line(26) : std::string();
    s.UseIrfanView = isOne(line(27));
    // A scope colour line lacking its "bk=" or "tr=" tag takes the default.
    s.ScopeBackground = prefixed(line(28), "bk=", 17408);
    s.ScopeTrace = prefixed(line(29), "tr=", 65280);
    // AUTO modes: "Record only" and "Decod only" take effect as read, "RX" last.
    if (isOne(line(30))) s.autoMode = AutoMode::RecordOnly;
    if (isOne(line(31))) s.autoMode = AutoMode::DecodeOnly;
    if (isOne(line(6))) s.autoMode = AutoMode::AutoRx;
    const std::string mode = line(32);
    // Only the four listed mode codes are kept; anything else becomes "20".
    s.TxMode = (mode == "10" || mode == "20" || mode == "40" || mode == "70") ? mode : "20";
    s.ThumbnailsWhileRecording = isOne(line(33));
    for (int i = 0; i < 10; ++i) s.TxHistory[std::size_t(i)] = line(34 + i);
    s.CodingSpeed = speedFrom(line(44));
    // A folder shorter than 2 characters becomes a lone backslash.
    s.ThumbnailFolder = line(45).size() < 2 ? "\\" : line(45);
    s.OverwriteRepeatedRx = notZero(line(46));
    s.SaveWithBadBlocks = isOne(line(47));
    s.PictureBackground = prefixed(line(48), "bkc=", 8421504);
    s.StretchRxPicture = isOne(line(49));
    s.StretchTxPicture = isOne(line(50));
    s.ComPortEnabled = isOne(line(51));
    s.TessaroMode = isOne(line(52));
    // Three blocks of four lines: captions on 53-56, paths on 57-60 and suspend flags on 61-64.
    for (int i = 0; i < 4; ++i) {
        s.ProgramCaption[std::size_t(i)] = line(53 + i);
        s.ProgramPath[std::size_t(i)] = line(57 + i);
        s.ProgramSuspends[std::size_t(i)] = isOne(line(61 + i));
    }
    s.OpenMapMaker = notZero(line(65));
    s.WaterfallSmoothing = isOne(line(66));
    s.WaterfallColour = isOne(line(67));
    s.LoopbackTest = isOne(line(68));
    s.LoopbackWithAutoRx = isOne(line(69));
    // A value shorter than 3 characters is not parsed at all, so "50" gives 6000 just as a missing
    // line does, while "8000" gives 8000.
    s.Jp2TargetSize = line(70).size() < 3 ? 6000 : intOr(line(70), 6000);
    s.SpareFlag = notZero(line(71));
    s.AutoRenamePasted = validatedAutoRename(line(72));
    s.RtsWhileAutoRecord = isOne(line(73));
    s.DtrWhileAutoRecord = isOne(line(74));
    s.BreakWhileAutoRecord = isOne(line(75));
    s.Jp2ResizeLimit = validatedResize(line(76));
    s.AddIdToFileName = notZero(line(77));
    std::int64_t limit = intOr(line(78), 6460);
    // Only the four block counts that the limit menu offers are kept; anything else becomes 6460.
    s.RecordTimeLimit = (limit == 646 || limit == 1938 || limit == 3230) ? int(limit) : 6460;
    s.OverlayMode = validatedOverlayMode(line(79));
    s.OpenMapMakerOrBbr = isOne(line(80));
    s.FastDecode = false;  // always unticked at start
    s.DecodingSpeed = speedFrom(line(82));
    s.CodifyBlocksForRepair = isOne(line(83));
    s.SendBbr = isOne(line(84));

    // Applied after the whole file: a port named "0" is a disabled port, and
    // the time stamp option only exists while "Save RX file" is ticked.
    if (s.ComPortName == "0") s.ComPortEnabled = false;
    if (!s.SaveRxFile) s.SaveWithTimeStamp = false;
    return s;
}

std::vector<std::string> formatSettings(const Settings& s) {
    std::vector<std::string> out;
    out.reserve(kSettingsLines);
    out.push_back(s.ComPortName);
    out.push_back(s.LastOpenFolder);
    out.push_back(s.LastSaveFolder);
    out.push_back(std::to_string(s.TxLevel));
    out.push_back(s.CallSign);
    // The AUTO mode is spread over three flag lines (6, 30 and 31); at most one of them is "1",
    // because autoMode holds a single value.
    out.push_back(flag(s.autoMode == AutoMode::AutoRx));
    out.push_back(flag(s.OpenRxFile));
    out.push_back(flag(s.SaveRxFile));
    out.push_back(flag(s.UseWaterfallId));
    out.push_back(pttLineText(s.pttLine));
    out.push_back(std::to_string(s.SoundDevice));
    out.push_back(flag(s.SaveWithTimeStamp));
    out.push_back(flag(s.RxOnWhileDecoding));
    out.push_back(flag(s.SaveTxAsPrecoded));
    out.push_back(flag(s.AutoSaveJp2));
    out.push_back(flag(s.ShowDosWindows));
    out.push_back(flag(s.AcceptBadBlocks));
    out.push_back(flag(s.AbortRecordOnSquelch));
    out.push_back(validatedSquelch(s.SquelchLevel));
    out.push_back(std::to_string(s.AudioTxLevel));
    out.push_back(s.ViewerFontName);
    out.push_back(std::to_string(s.ViewerFontSize));
    out.push_back(s.OverlayFontName);
    out.push_back(std::to_string(s.OverlayFontColor));
    out.push_back(kVersionTag);
    out.push_back(s.IrfanViewFolder);
    out.push_back(flag(s.UseIrfanView));
    out.push_back("bk=" + std::to_string(s.ScopeBackground));
    out.push_back("tr=" + std::to_string(s.ScopeTrace));
    out.push_back(flag(s.autoMode == AutoMode::RecordOnly));
    out.push_back(flag(s.autoMode == AutoMode::DecodeOnly));
    out.push_back(s.TxMode);
    out.push_back(flag(s.ThumbnailsWhileRecording));
    // The arrays are written in index order, matching the fixed line ranges that parseSettings
    // reads them from.
    for (const auto& h : s.TxHistory) out.push_back(h);
    out.push_back(std::to_string(s.CodingSpeed));
    out.push_back(s.ThumbnailFolder);
    out.push_back(flag(s.OverwriteRepeatedRx));
    out.push_back(flag(s.SaveWithBadBlocks));
    out.push_back("bkc=" + std::to_string(s.PictureBackground));
    out.push_back(flag(s.StretchRxPicture));
    out.push_back(flag(s.StretchTxPicture));
    out.push_back(flag(s.ComPortEnabled));
    out.push_back(flag(s.TessaroMode));
    for (const auto& c : s.ProgramCaption) out.push_back(c);
    for (const auto& p : s.ProgramPath) out.push_back(p);
    for (bool b : s.ProgramSuspends) out.push_back(flag(b));
    out.push_back(flag(s.OpenMapMaker));
    out.push_back(flag(s.WaterfallSmoothing));
    out.push_back(flag(s.WaterfallColour));
    out.push_back(flag(s.LoopbackTest));
    out.push_back(flag(s.LoopbackWithAutoRx));
    out.push_back(std::to_string(s.Jp2TargetSize));
    out.push_back(flag(s.SpareFlag));
    out.push_back(validatedAutoRename(s.AutoRenamePasted));
    out.push_back(flag(s.RtsWhileAutoRecord));
    out.push_back(flag(s.DtrWhileAutoRecord));
    out.push_back(flag(s.BreakWhileAutoRecord));
    out.push_back(validatedResize(s.Jp2ResizeLimit));
    out.push_back(flag(s.AddIdToFileName));
    out.push_back(std::to_string(s.RecordTimeLimit));
    out.push_back(validatedOverlayMode(s.OverlayMode));
    out.push_back(flag(s.OpenMapMakerOrBbr));
    out.push_back(flag(s.FastDecode));
    out.push_back(std::to_string(s.DecodingSpeed));
    out.push_back(flag(s.CodifyBlocksForRepair));
    out.push_back(flag(s.SendBbr));
    // Line ends are stripped last, after every value is in place, so no field can change the line
    // count.
    for (std::string& l : out) l = withoutLineEnds(std::move(l));
    return out;
}

// Accepts CR, LF or CRLF endings and stops after kSettingsLines lines. A final line without an end
// is kept, and text ending in a line end adds no empty last line. Example: "a\r\nb\rc" gives "a",
// "b" and "c", while "\n\n" gives two empty lines.
std::vector<std::string> settingsLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < std::size_t(kSettingsLines)) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        // A CRLF pair advances by 2 and any other line end by 1, so "a\r\nb" yields two lines, not
        // three.
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::optional<Settings> readSettingsFile(const std::filesystem::path& file) {
    // Binary mode keeps the CRs, so settingsLines handles every line ending itself.
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives nothing, and the caller keeps its defaults. Any file that
    // opens, even an empty one, parses into a full Settings.
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseSettings(settingsLines(text));
}

bool writeSettingsFile(const std::filesystem::path& file, const Settings& s) {
    std::string text;
    for (const auto& l : formatSettings(s)) {
        text += l;
        text += "\r\n";
    }
    std::filesystem::path tmp = file;
    tmp += ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    // write may accept fewer bytes than asked, so the loop resumes at done. An interrupted call
    // (EINTR) is retried; any other error ends the loop with ok false.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close is always called, even after a failed write or fsync, and its own failure also counts
    // as a failure.
    ok = (::close(fd) == 0) && ok;
    // On any failure the temporary file is removed, and the existing settings file is left
    // untouched.
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace tavolk
