/*
 * Converts between Settings and the 84-line positional settings file. A table built once holds one
 * LineRule per line, each pairing a reader with a writer; parseSettings runs the readers in table
 * order, handing each its own line and a lookup for any other line, then applies rules that span
 * lines. formatSettings runs the writers into an 84-slot vector placed by line number.
 * settingsLines splits raw text into at most 84 lines, and the file functions join them with CRLF
 * and write through replaceFile.
 */
#include "model/settings_file.h"

#include "model/tx_modes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "tools/file_replace.h"

namespace tavolk {

const char* pttLineText(PttLine p) {
    switch (p) {
    case PttLine::Rts: return "RTS";
    case PttLine::Dtr: return "DTR";
    case PttLine::RtsDtr: return "RTS+DTR";
    case PttLine::None: return "NONE";
    }
    // Reached only for a value outside the enum.
    return "RTS";
}

namespace {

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
    // from_chars takes no leading '+', so it is skipped by hand: "+12" gives 12.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
    // Trailing text or overflow rejects the whole value: "12a" gives nullopt.
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::int64_t intOr(const std::string& text, std::int64_t fallback) { return toInt(text).value_or(fallback); }

// Missing lines read as empty text: isOne("") is false, notZero("") is true.
bool isOne(const std::string& t) { return t == "1"; }
bool notZero(const std::string& t) { return t != "0"; }

std::int64_t prefixed(const std::string& line, const std::string& prefix, std::int64_t fallback) {
    // "bk=123" gives 123; "123" without the prefix, or "bk=x", gives the fallback.
    if (line.compare(0, prefix.size(), prefix) != 0) return fallback;
    return intOr(line.substr(prefix.size()), fallback);
}

std::int64_t speedFrom(const std::string& t) {
    if (t.empty() || t == "-") return 0;
    return intOr(t, 0);
}

int txLevelFrom(const std::string& t) {
    std::int64_t v = intOr(t, 50);
    // Too low falls back to 50, not up to 5: "3" gives 50, "150" gives 100, "abc" gives 50.
    if (v < 5) return 50;
    // Above 100 % would overflow the 16-bit channel volume: cap it.
    if (v > 100) return 100;
    return int(v);
}

// These checks run on write too, so an invalid value in memory is written as its fallback, for
// example a resize limit of "7" as "1".
std::string validatedAutoRename(const std::string& t) { return (t == "0" || t == "1") ? t : "1"; }
std::string validatedResize(const std::string& t) { return (t.size() == 1 && t[0] >= '0' && t[0] <= '3') ? t : "1"; }
std::string validatedOverlayMode(const std::string& t) {
    return (t.size() == 1 && t[0] >= '1' && t[0] <= '5') ? t : "3";
}
std::string validatedSquelch(const std::string& t) {
    return (t == "-20dB" || t == "-30dB" || t == "-40dB") ? t : "-30dB";
}
std::string flag(bool b) { return b ? "1" : "0"; }

// A value holding a line end would push every later setting onto the wrong line.
std::string withoutLineEnds(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

// One row a line of the file: how it is read into the settings and written
// back from them. A line's default is the Settings member's initial value,
// which a line that is missing or unreadable leaves in place (or that its
// reader falls back to). The rows stand in the order they are read: the AUTO
// mode of line 6 comes after lines 30 and 31, so "RX" wins.
struct LineRule {
    int line;
    // other returns any line's text by its one-based number, or empty beyond the file.
    std::function<void(Settings&, const std::string& text, const std::function<std::string(int)>& other)> read;
    std::function<std::string(const Settings&)> write;
};

using Text = const std::string&;
using Lines = const std::function<std::string(int)>&;

template <class Member>
LineRule flagLine(int n, Member member, bool (*readFlag)(const std::string&) = isOne) {
    return {n, [member, readFlag](Settings& s, Text t, Lines) { s.*member = readFlag(t); },
            [member](const Settings& s) { return flag(s.*member); }};
}

template <class Member>
LineRule textLine(int n, Member member) {
    // Text kept and written word for word.
    return {n, [member](Settings& s, Text t, Lines) { s.*member = t; },
            [member](const Settings& s) { return s.*member; }};
}

std::vector<LineRule> makeTable() {
    std::vector<LineRule> t = {
        // Line 1: a bare number 1..255 is a port number; "0" disables the port.
        {1,
         [](Settings& s, Text text, Lines) {
             std::string port = text;
             // rfind with position 0 tests for a "COM" prefix: "3" becomes "COM3", "COM7" stays,
             // and " 3", "300" and "0" stay as they are, the last one disabling the port after the
             // whole file is read.
             if (port.rfind("COM", 0) != 0) {
                 if (auto n = toInt(port); n && *n >= 1 && *n <= 255 && trimmed(port) == port)
                     port = "COM" + std::to_string(*n);
             }
             s.ComPortName = port;
         },
         [](const Settings& s) { return s.ComPortName; }},
        textLine(2, &Settings::LastOpenFolder),
        textLine(3, &Settings::LastSaveFolder),
        {4, [](Settings& s, Text t, Lines) { s.TxLevel = txLevelFrom(t); },
         [](const Settings& s) { return std::to_string(s.TxLevel); }},
        {5, [](Settings& s, Text t, Lines) { s.CallSign = t.size() < 2 ? "NOCALL" : t; },
         [](const Settings& s) { return s.CallSign; }},
        flagLine(7, &Settings::OpenRxFile),
        flagLine(8, &Settings::SaveRxFile),
        flagLine(9, &Settings::UseWaterfallId),
        {10,
         [](Settings& s, Text t, Lines) {
             // Exact uppercase match; any other text gives Rts.
             s.pttLine = t == "DTR"       ? PttLine::Dtr
                         : t == "RTS+DTR" ? PttLine::RtsDtr
                         : t == "NONE"    ? PttLine::None
                                          : PttLine::Rts;
         },
         [](const Settings& s) { return std::string(pttLineText(s.pttLine)); }},
        {11,
         [](Settings& s, Text t, Lines) {
             const std::int64_t dev = intOr(t, -1);
             s.SoundDevice = (dev == 0 || dev == 1) ? int(dev) : -1;
         },
         [](const Settings& s) { return std::to_string(s.SoundDevice); }},
        flagLine(12, &Settings::SaveWithTimeStamp),
        flagLine(13, &Settings::RxOnWhileDecoding),
        flagLine(14, &Settings::SaveTxAsPrecoded),
        flagLine(15, &Settings::AutoSaveJp2),
        flagLine(16, &Settings::ShowDosWindows),
        flagLine(17, &Settings::AcceptBadBlocks),
        flagLine(18, &Settings::AbortRecordOnSquelch),
        {19, [](Settings& s, Text t, Lines) { s.SquelchLevel = validatedSquelch(t); },
         [](const Settings& s) { return validatedSquelch(s.SquelchLevel); }},
        {20, [](Settings& s, Text t, Lines) { s.AudioTxLevel = txLevelFrom(t); },
         [](const Settings& s) { return std::to_string(s.AudioTxLevel); }},
        {21, [](Settings& s, Text t, Lines) { s.ViewerFontName = t.size() < 3 ? "Arial" : t; },
         [](const Settings& s) { return s.ViewerFontName; }},
        {22,
         [](Settings& s, Text t, Lines) {
             const std::int64_t size = intOr(t, 10);
             // "1" gives 10 and "99999" is capped at 10000.
             s.ViewerFontSize = size < 2 ? 10 : int(std::min<std::int64_t>(size, 10000));
         },
         [](const Settings& s) { return std::to_string(s.ViewerFontSize); }},
        {23, [](Settings& s, Text t, Lines) { s.OverlayFontName = t.size() < 2 ? "Arial" : t; },
         [](const Settings& s) { return s.OverlayFontName; }},
        {24, [](Settings& s, Text t, Lines) { s.OverlayFontColor = intOr(t, 0); },
         [](const Settings& s) { return std::to_string(s.OverlayFontColor); }},
        // Line 25 marks a file written by this version; without it line 26 is stale.
        {25, [](Settings&, Text, Lines) {}, [](const Settings&) { return std::string(kVersionTag); }},
        {26, [](Settings& s, Text t, Lines other) { s.IrfanViewFolder = other(25).rfind("Ver", 0) == 0 ? t : ""; },
         [](const Settings& s) { return s.IrfanViewFolder; }},
        flagLine(27, &Settings::UseIrfanView),
        {28, [](Settings& s, Text t, Lines) { s.ScopeBackground = prefixed(t, "bk=", 17408); },
         [](const Settings& s) { return "bk=" + std::to_string(s.ScopeBackground); }},
        {29, [](Settings& s, Text t, Lines) { s.ScopeTrace = prefixed(t, "tr=", 65280); },
         [](const Settings& s) { return "tr=" + std::to_string(s.ScopeTrace); }},
        // AUTO modes: "Record only" and "Decod only" take effect as read, "RX" last.
        {30,
         [](Settings& s, Text t, Lines) {
             if (isOne(t)) s.autoMode = AutoMode::RecordOnly;
         },
         [](const Settings& s) { return flag(s.autoMode == AutoMode::RecordOnly); }},
        {31,
         [](Settings& s, Text t, Lines) {
             if (isOne(t)) s.autoMode = AutoMode::DecodeOnly;
         },
         [](const Settings& s) { return flag(s.autoMode == AutoMode::DecodeOnly); }},
        {6,
         [](Settings& s, Text t, Lines) {
             if (isOne(t)) s.autoMode = AutoMode::AutoRx;
         },
         [](const Settings& s) { return flag(s.autoMode == AutoMode::AutoRx); }},
        {32, [](Settings& s, Text t, Lines) { s.TxMode = txModeOfCode(t) ? t : "20"; },
         [](const Settings& s) { return s.TxMode; }},
        flagLine(33, &Settings::ThumbnailsWhileRecording),
        {44, [](Settings& s, Text t, Lines) { s.CodingSpeed = speedFrom(t); },
         [](const Settings& s) { return std::to_string(s.CodingSpeed); }},
        {45, [](Settings& s, Text t, Lines) { s.ThumbnailFolder = t.size() < 2 ? "\\" : t; },
         [](const Settings& s) { return s.ThumbnailFolder; }},
        flagLine(46, &Settings::OverwriteRepeatedRx, notZero),
        flagLine(47, &Settings::SaveWithBadBlocks),
        {48, [](Settings& s, Text t, Lines) { s.PictureBackground = prefixed(t, "bkc=", 8421504); },
         [](const Settings& s) { return "bkc=" + std::to_string(s.PictureBackground); }},
        flagLine(49, &Settings::StretchRxPicture),
        flagLine(50, &Settings::StretchTxPicture),
        flagLine(51, &Settings::ComPortEnabled),
        flagLine(52, &Settings::TessaroMode),
        flagLine(65, &Settings::OpenMapMaker, notZero),
        flagLine(66, &Settings::WaterfallSmoothing),
        flagLine(67, &Settings::WaterfallColour),
        flagLine(68, &Settings::LoopbackTest),
        flagLine(69, &Settings::LoopbackWithAutoRx),
        {70, [](Settings& s, Text t, Lines) { s.Jp2TargetSize = t.size() < 3 ? 6000 : intOr(t, 6000); },
         [](const Settings& s) { return std::to_string(s.Jp2TargetSize); }},
        flagLine(71, &Settings::SpareFlag, notZero),
        {72, [](Settings& s, Text t, Lines) { s.AutoRenamePasted = validatedAutoRename(t); },
         [](const Settings& s) { return validatedAutoRename(s.AutoRenamePasted); }},
        flagLine(73, &Settings::RtsWhileAutoRecord),
        flagLine(74, &Settings::DtrWhileAutoRecord),
        flagLine(75, &Settings::BreakWhileAutoRecord),
        {76, [](Settings& s, Text t, Lines) { s.Jp2ResizeLimit = validatedResize(t); },
         [](const Settings& s) { return validatedResize(s.Jp2ResizeLimit); }},
        flagLine(77, &Settings::AddIdToFileName, notZero),
        {78,
         [](Settings& s, Text t, Lines) {
             const std::int64_t limit = intOr(t, 6460);
             s.RecordTimeLimit = (limit == 646 || limit == 1938 || limit == 3230) ? int(limit) : 6460;
         },
         [](const Settings& s) { return std::to_string(s.RecordTimeLimit); }},
        {79, [](Settings& s, Text t, Lines) { s.OverlayMode = validatedOverlayMode(t); },
         [](const Settings& s) { return validatedOverlayMode(s.OverlayMode); }},
        flagLine(80, &Settings::OpenMapMakerOrBbr),
        // Always unticked at start, whatever was written.
        {81, [](Settings& s, Text, Lines) { s.FastDecode = false; },
         [](const Settings& s) { return flag(s.FastDecode); }},
        {82, [](Settings& s, Text t, Lines) { s.DecodingSpeed = speedFrom(t); },
         [](const Settings& s) { return std::to_string(s.DecodingSpeed); }},
        flagLine(83, &Settings::CodifyBlocksForRepair),
        flagLine(84, &Settings::SendBbr),
    };
    // The ten TX history lines and the four outside programs.
    for (std::size_t i = 0; i < 10; ++i)
        t.push_back({34 + int(i), [i](Settings& s, Text text, Lines) { s.TxHistory[i] = text; },
                     [i](const Settings& s) { return s.TxHistory[i]; }});
    for (std::size_t i = 0; i < 4; ++i) {
        t.push_back({53 + int(i), [i](Settings& s, Text text, Lines) { s.ProgramCaption[i] = text; },
                     [i](const Settings& s) { return s.ProgramCaption[i]; }});
        t.push_back({57 + int(i), [i](Settings& s, Text text, Lines) { s.ProgramPath[i] = text; },
                     [i](const Settings& s) { return s.ProgramPath[i]; }});
        t.push_back({61 + int(i), [i](Settings& s, Text text, Lines) { s.ProgramSuspends[i] = isOne(text); },
                     [i](const Settings& s) { return flag(s.ProgramSuspends[i]); }});
    }
    // Rows are in read order, not line order; formatSettings places them by their line numbers.
    return t;
}

const std::vector<LineRule>& settingsTable() {
    // Built on first use; a function-local static is initialised only once.
    static const std::vector<LineRule> table = makeTable();
    return table;
}

}  // namespace

Settings parseSettings(const std::vector<std::string>& in) {
    const auto line = [&](int n) -> std::string {
        // n is one-based; a line past the end of a short file reads as empty text.
        return n <= int(in.size()) ? in[std::size_t(n - 1)] : std::string();
    };
    Settings s;
    for (const LineRule& rule : settingsTable()) rule.read(s, line(rule.line), line);
    // Applied after the whole file: a port named "0" is a disabled port, and
    // the time stamp option only exists while "Save RX file" is ticked.
    if (s.ComPortName == "0") s.ComPortEnabled = false;
    if (!s.SaveRxFile) s.SaveWithTimeStamp = false;
    return s;
}

std::vector<std::string> formatSettings(const Settings& s) {
    std::vector<std::string> out(kSettingsLines);
    for (const LineRule& rule : settingsTable()) out[std::size_t(rule.line - 1)] = withoutLineEnds(rule.write(s));
    return out;
}

// Accepts CR, LF or CRLF endings: "a\r\nb\nc" gives "a", "b", "c", and "a\r\rb" gives "a", "",
// "b". Empty text gives no lines, and a final line end adds no empty line.
std::vector<std::string> settingsLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < std::size_t(kSettingsLines)) {
        const std::size_t end = text.find_first_of("\r\n", at);
        // A last line without a line end is still taken.
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::optional<Settings> readSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // nullopt only when the file cannot be opened; any content parses, with defaults for whatever
    // is missing.
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseSettings(settingsLines(text));
}

bool writeSettingsFile(const std::filesystem::path& file, const Settings& s, std::string* why) {
    std::string text;
    for (const auto& l : formatSettings(s)) {
        text += l;
        // Every line, the last included, ends in CRLF.
        text += "\r\n";
    }
    std::string error;
    const bool ok = replaceFile(file, text, error);
    // why receives replaceFile's error text whether or not the write succeeded.
    if (why) *why = error;
    return ok;
}

}  // namespace tavolk
