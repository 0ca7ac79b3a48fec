/*
 * Turns a decoder log and the file it describes into stored material for repair, then merges two
 * damaged receptions of one file. load() reads the log from the install folder and takes the sent
 * name, block total, per-block verdicts and redundancy from it. It copies log and data into
 * "corrupt-#1", or "corrupt-#2" when that name is already stored, writes a byte map ('1' good, '0'
 * bad) beside the copy, and writes a Bad Block Report into "corrupt-#1". repair() needs a prior
 * load for m_name and m_geometry: the second copy's bytes replace the first's where its map ranks
 * higher, and the result goes to the fixed folder.
 */
#include "repair/map_maker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "names/station_names.h"
#include "repair/block_geometry.h"
#include "repair/map_maker_log.h"
#include "rx/decoder_log.h"
#include "rx/received_files.h"
#include "rx/reception_entry.h"
#include "tools/file_ops.h"
#include "tools/file_replace.h"

namespace tavolk {

namespace fs = std::filesystem;
namespace ml = mapmaker;

namespace {

// Each overload turns one kind of part into text, numbers as decimal digits, so cat can take
// strings, paths and counts alike.
std::string str(const std::string& s) { return s; }
std::string str(const char* s) { return s; }
std::string str(const fs::path& p) { return p.string(); }
std::string str(std::int64_t v) { return std::to_string(v); }
std::string str(int v) { return std::to_string(v); }
std::string str(std::size_t v) { return std::to_string(v); }

// Appends the parts in order: cat("Block #", 7, " is Bad") gives "Block #7 is Bad".
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::string s;
    ((s += str(parts)), ...);
    return s;
}

// Missing is decided before the file is opened, so each caller prints its own not-found text; only
// Failed leaves a message in error, and TooLarge leaves out untouched.
enum class Read { Ok, Missing, TooLarge, Failed };

// A whole file into `out`, refused when it holds more than `limit` bytes.
Read readBytes(const fs::path& file, std::int64_t limit, std::vector<unsigned char>& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return Read::Missing;
    // Opened at its end so tellg gives the size before anything is read or allocated.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "Cannot open file \"" + file.string() + "\": " + std::strerror(errno);
        return Read::Failed;
    }
    const std::int64_t size = std::int64_t(in.tellg());
    if (size > limit) return Read::TooLarge;
    out.assign(std::size_t(size), 0);
    in.seekg(0);
    // An empty file skips the read and comes back Ok with out empty.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "Cannot read file \"" + file.string() + "\".";
        return Read::Failed;
    }
    return Read::Ok;
}

// A positional text file: CR LF after every line.
bool writeTextLines(const fs::path& file, const std::vector<std::string>& lines, std::string& error) {
    std::string text;
    // Every line, the last included, ends with CR LF; an empty list writes an empty file.
    for (const std::string& l : lines) text += l + "\r\n";
    return replaceFile(file, text.data(), text.size(), error);
}

// Where each block lies in a file of `size` bytes: [from, to). Block 0 holds
// F bytes, the others B, and the last one the rest, so the blocks always
// tile the whole file however the log's total and the size disagree.
std::vector<std::pair<std::int64_t, std::int64_t>> blockRanges(const BlockGeometry& g, std::int64_t size) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    std::int64_t at = 0;
    // Example: B = 274, header 15, three blocks, size 600 gives [0,259), [259,533), [533,600);
    // with size 300 block 1 is clamped to [259,300) and the last block is [300,300), empty. With
    // no blocks the list is empty.
    for (int k = 0; k < g.blocks; ++k) {
        // The last block always ends at size, so a tail longer than B lands in it.
        const std::int64_t end =
            k == g.blocks - 1
                ? size
                : std::clamp<std::int64_t>(std::int64_t(k + 1) * g.blockSize - g.headerLength(), at, size);
        ranges.emplace_back(at, end);
        at = end;
    }
    return ranges;
}

// The blocks (never block 0, which is not asked for) holding a byte that
// `map` does not call good.
std::vector<int> badBlocksOf(const std::vector<unsigned char>& map, const BlockGeometry& g) {
    std::vector<int> bad;
    const auto ranges = blockRanges(g, std::int64_t(map.size()));
    // Starting at 1 leaves block 0 out; the numbers are places in the range list, and any byte but
    // '1', such as repair's '*' padding, counts as bad.
    for (std::size_t k = 1; k < ranges.size(); ++k)
        if (std::any_of(map.begin() + ranges[k].first, map.begin() + ranges[k].second,
                        [](unsigned char c) { return c != '1'; }))
            bad.push_back(int(k));
    return bad;
}

// One per block line of the log, kept in log order, which the map follows.
struct BlockLine {
    std::size_t lineNumber;  // from 1
    int number;              // columns 1 to 3, else its place in the log
    bool good;
};

}  // namespace

MapMaker::MapMaker(MapMakerParts parts, fs::path installFolder, MapMakerHooks h)
    : WindowModel(kCaption), hooks(std::move(h)), m_p(parts), m_install(std::move(installFolder)) {}

void MapMaker::createFolders() {
    std::error_code ec;
    // Errors are ignored; folders already there are left as they are.
    for (const char* folder : {kCorrupt1, kCorrupt2, kFixed}) fs::create_directories(m_install / folder, ec);
}

void MapMaker::clickMmk() {
    setVisible(true);
    openFile();
    changed();
}

void MapMaker::switchReportPage() {
    // The four report pages in turn.
    m_view.page = (m_view.page + 1) % 4;
    changed();
}

void MapMaker::showHelp() { m_p.op.inform(kHelpText); }

void MapMaker::tryToRepair() {
    repair();
    changed();
}

void MapMaker::showLogFiles() {
    FileDialog dialog;
    dialog.title = "TAVOLK text file viewer";
    dialog.filter = "Log files (*.log)|*.LOG";
    dialog.initialFolder = (m_install / kCorrupt1).string();
    const auto chosen = m_p.op.openFile(dialog);
    if (!chosen) return;
    if (hooks.showText) hooks.showText("TAVOLK Log file : " + *chosen, *chosen);
}

void MapMaker::setMapMaker(bool enabled) {
    m_p.controls.menu(Menu::MapMakerItem).enabled = enabled;
    m_p.controls.button(Button::Mmk).enabled = enabled;
}

void MapMaker::loadReception() {
    openFile();
    changed();
}

void MapMaker::openFile() {
    // Each run starts from empty pages; the cleared counter records how many times they were
    // emptied.
    for (auto& p : m_view.pages) p.clear();
    ++m_view.cleared;
    if (!load()) return;
    if (!autoOpen()) return;
    // load sets repairShown only when this reception became the second copy, so both copies exist
    // and repair runs at once.
    if (m_view.repairShown) {
        repair();
        close();
    } else {
        close();
        m_p.controls.label(Label::RxFile).text = " Saved by MapMaker: " + m_p.rx.rxFile;
    }
}

// ------------------------------------------------------------------ load step

bool MapMaker::load() {
    Controls& c = m_p.controls;
    std::error_code ec;
    std::string error;

    // OpenTextFile
    fs::current_path(m_install, ec);
    const fs::path logPath = m_install / ml::kLogFile;
    // Only a probe that the log opens at all.
    if (!std::ifstream(logPath)) {
        m_p.op.error("Cannot open file \"" + logPath.string() + "\".");
        return false;
    }
    const std::vector<std::string> lines = readTextLines(logPath);
    // A log over kMaxLogLines stops the load with a message and calls the terminate hook when one
    // is set.
    if (lines.size() > ml::kMaxLogLines) {
        SMS(kTooLongText);
        if (hooks.terminate) hooks.terminate();
        return false;
    }
    page(1, "File Selected is: " + logPath.string());
    for (const std::string& l : lines) page(1, l);
    const std::size_t n = lines.size();

    // FindFileName
    std::string sentName;
    bool named = false;
    bool firstBlock = true;
    bool counted = false;
    std::string badText, totalText;
    std::vector<BlockLine> blocks;
    // Our decoder states the length of the name as it was sent: it differs
    // from the name line when the decoder had to store the file under a safe
    // name, and the block geometry counts the name as sent.
    std::optional<int> sentLength;
    // Scanned before the main loop because the verdict on block 0 is needed at the first block
    // line, which may come before the marker line.
    const bool blockZeroLostNameKept = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind(names::kBlockZeroLostPrefix, 0) == 0;
    });
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = lines[i];
        // The length is taken only from lines before the name line and the first block line, and
        // the first line that yields one wins.
        if (blocks.empty() && !named && !sentLength) sentLength = ml::sentNameLength(line);
        if (ml::isNameLine(line)) {
            // A name line that ends the log is ignored.
            if (i + 1 == n) continue;
            const int col = ml::column(line, "is file:");
            if (col != ml::kNameColumn) {
                SMS(kNotSureText + std::to_string(col));
                return false;
            }
            // Fixed columns: up to kMaxNameLength characters from kNameStart; a later name line
            // replaces an earlier one.
            sentName = ml::columns(line, ml::kNameStart, ml::kNameStart + int(ml::kMaxNameLength) - 1);
            named = true;
            page(0, "Name of the Transmitted File is: " + sentName);
            page(0, cat("Length of the File Name is: ", sentLength.value_or(int(sentName.size()))));
            continue;
        }
        if (ml::isBlockLine(line)) {
            const bool good = ml::blockGood(line);
            // A copy without block 0 is mended only when the decoder had its
            // name and size from the other frames.
            if (firstBlock && !good && !blockZeroLostNameKept) {
                m_p.op.warn(kBlockZeroBadText);
                close();
                return false;
            }
            firstBlock = false;
            // lineNumber counts from 1; without a number of its own a block takes the count of
            // block lines before it.
            blocks.push_back({i + 1, ml::blockNumber(line).value_or(int(blocks.size())), good});
        }
        if (ml::isCountLine(line)) {
            counted = true;
            badText = ml::columns(line, 1, 3);
            // The total always comes from the log's last line, read again at each count line, so
            // the last count line decides.
            totalText = ml::columns(lines[n - 1], ml::kTotalFrom, ml::kTotalTo);
        }
    }
    // The name came over the air: only its bare form touches the disk, and
    // never as one of the station's own files. Its length as sent is what
    // the block geometry counts.
    const std::string name = bareFileName(sentName);
    if (!named || name.empty() || names::isStationFolderName(name)) {
        SMS(kNoNameText);
        return false;
    }
    const std::optional<int> total = ml::decimal(totalText);
    // The bad count must parse as a number, though only its text is shown; the listed blocks come
    // from block lines.
    if (!counted || !total || *total < 1 || !ml::decimal(badText)) {
        SMS(kNoTotalText);
        return false;
    }
    const int T = *total;

    const fs::path data = m_install / name;
    if (!fs::is_regular_file(data, ec)) {
        SMS(cat("File name:", data, " could not be found.", "\r\n\r\n",
                "The suspected corrupt file and (text) file Must be in the same folder."));
        return false;
    }
    page(0, "Total Number of Blocks reported in txt file = " + totalText);
    page(0, "Number of Bad Blocks reported in txt file = " + badText);

    // The log copy goes where the data copy will go, so that each stored
    // copy keeps the log it came with.
    const bool secondCopy = fs::exists(m_install / kCorrupt1 / name, ec);
    const fs::path destination = m_install / (secondCopy ? kCorrupt2 : kCorrupt1);
    fs::create_directories(destination, ec);
    // Made in both cases because the report is always written to "corrupt-#1".
    fs::create_directories(m_install / kCorrupt1, ec);
    const fs::path logCopy = destination / (names::withSuffix(name, kLogExt));
    if (!writeTextLines(logCopy, lines, error)) {
        m_p.op.error(error);
        return false;
    }
    page(3, "Text File Name read from = " + logPath.string());
    page(0, "Text file has been written: = " + logCopy.string());

    // Find_Redundancy
    std::optional<int> percent;
    // i stops before the last line; the last line that yields a redundancy wins.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!ml::isModeIndexLine(lines[i]) || ml::isNameLine(lines[i])) continue;
        if (const auto scores = ml::modeScores(lines, i))
            if (const auto p = ml::redundancyOf(*scores)) percent = p;
    }
    if (!percent) {
        SMS(kNoRedundancyText);
        return false;
    }
    BlockGeometry g;
    g.nameLength = sentLength.value_or(int(sentName.size()));
    g.blockSize = *BlockGeometry::blockSizeFor(*percent);
    g.blocks = T;
    const int B = g.blockSize;
    // Example: B = 242 and a 10-byte name give F = 227.
    const std::int64_t F = g.firstBlockLength();
    page(0, cat("Redundancy = ", *percent, "%"));
    page(0, cat("File name Length + Offset = ", g.headerLength(), " bytes"));
    page(0, cat("BytesForFirstBlock = ", F, " bytes"));
    page(0, cat("Length of First Block is: ", F, " bytes"));

    // -1 stands for a data file that has gone since the first check.
    std::int64_t S = fs::is_regular_file(data, ec) ? sizeOfFile(data) : -1;
    if (S < 0) {
        SMS(cat(data, " could not be found.", "\r\n\r\n",
                "The corrupt file and the text file Must be in the same folder"));
        return false;
    }
    page(0, cat("The # of bytes in the file = ", S, " bytes"));
    if (S > kBufferSize) {
        SMS(cat(data, kTooLargeText));
        return false;
    }

    // The Bad Block Report file. A block file patches the copy in
    // "corrupt-#1", so the report lists that copy's bad blocks: this
    // reception's for a first copy, those its map still shows otherwise.
    g.fileSize = S;
    m_geometry = g;
    std::vector<int> listed;
    int good = 0;
    // Bad blocks go to the report by their number from the log; good ones are only counted.
    for (const BlockLine& b : blocks) {
        if (b.good) {
            ++good;
            continue;
        }
        listed.push_back(b.number);
        page(0, cat("Block #", b.number, " is Bad"));
    }
    // For a second copy the report lists what the first copy's map still shows bad, since block
    // files patch that copy; if that map cannot be read, the log's list stays and the read error
    // is dropped.
    if (secondCopy) {
        std::vector<unsigned char> firstMap;
        if (readBytes(m_install / kCorrupt1 / (names::withSuffix(name, kMapExt)), kBufferSize, firstMap, error) ==
            Read::Ok)
            listed = badBlocksOf(firstMap, g);
        error.clear();
    }
    // The report is written before the data copy; a failure here stops the load after its message.
    if (!writeReport(name, S, listed)) return false;
    c.menu(Menu::CodifyBbr).enabled = true;
    c.button(Button::Bbr).enabled = true;
    page(0, cat("This File has: ", good, " Good Blocks", " out of ", T, " (Calculated)"));
    page(0, cat("The Length of the File Name has ", g.nameLength, " bytes"));

    // The destination
    m_name = name;
    m_view.folderLabel = secondCopy ? " Folder: Corrupt-#2 " : " Folder: Corrupt-#1 ";
    // The MapMaker controls and the repair at open are switched on only for a second copy.
    m_view.repairShown = secondCopy;
    setMapMaker(secondCopy);

    // The data copy, through the file buffer
    std::vector<unsigned char> buffer;
    if (readBytes(data, kBufferSize, buffer, error) != Read::Ok) {
        m_p.op.error(error.empty() ? cat(data, " could not be read.") : error);
        return false;
    }
    const fs::path copy = destination / name;
    if (!replaceFile(copy, buffer.data(), buffer.size(), error)) {
        m_p.op.error(error);
        return false;
    }
    // S and the geometry now follow the bytes actually copied, in case the file changed since its
    // size was taken.
    S = std::int64_t(buffer.size());
    g.fileSize = S;
    page(0, cat("Data File Copied to Corrupt folder, containing ", S, " Bytes."));

    // The map: S bytes, block by block in log order.
    page(2, cat("File Size TO START WITH = ", S));
    page(0, cat("The # of bytes per block = ", B, " bytes"));
    page(0, cat("The # Blocks in the file containing ", B, " = ", T == 1 ? 0 : T - 2));
    // Example: S = 1000, T = 4, B = 274, F = 259 gives 1000 - 548 - 259 = 193, the length
    // blockRanges gives block 3.
    const std::int64_t Z = T == 1 ? 0 : S - std::int64_t(T - 2) * B - F;
    page(0, cat("The # of bytes in the last block = ", Z));
    std::string map;
    map.reserve(std::size_t(S));
    std::int64_t left = S;
    bool ended = false;
    // Lengths come from blockRanges, so the map holds exactly S bytes whatever the log's total
    // says.
    const auto ranges = blockRanges(g, S);
    for (int k = 0; k < T; ++k) {
        const std::int64_t length = ranges[std::size_t(k)].second - ranges[std::size_t(k)].first;
        // The k-th block line sets block k's verdict whatever number it carries; blocks past the
        // end of the list are marked bad, with one message.
        if (std::size_t(k) < blocks.size()) {
            const BlockLine& b = blocks[std::size_t(k)];
            page(3, cat("Line # in Text File Containing Block Info = ", b.lineNumber));
            page(2, cat("                File Size Bytes left in Loop = ", left));
            map.append(std::size_t(length), b.good ? '1' : '0');
            left -= length;
            page(2, cat(" ", length, " Bytes Written for Block# ", b.number));
            if (!b.good) page(2, cat("Block #", b.number, " is a Bad Block"));
            if (k == 0) page(2, cat("             File Size Bytes after First blockwrite = ", left));
        } else {
            // A block the log never listed was never checked: bad.
            if (!ended) SMS(kEndOfFileText);
            ended = true;
            map.append(std::size_t(length), '0');
            left -= length;
        }
    }
    const fs::path mapFile = destination / (names::withSuffix(name, kMapExt));
    if (!replaceFile(mapFile, map.data(), map.size(), error)) {
        m_p.op.error(error);
        return false;
    }
    page(0, cat("MAP file name: ", copy, kMapExt));
    page(0, cat("The Total # of bytes written into .map file is: ", map.size(), " bytes"));
    return true;
}

bool MapMaker::writeReport(const std::string& name, std::int64_t size, const std::vector<int>& blocks) {
    // Layout, one value per CR LF line: call sign, name, size, block size, block total, count,
    // then each listed block number; it uses the geometry of the last load.
    const fs::path report = m_install / kCorrupt1 / (names::withSuffix(name, kReportExt));
    std::vector<std::string> lines{
        m_p.settings.CallSign, name, str(size), str(m_geometry.blockSize), str(m_geometry.blocks), str(blocks.size())};
    for (int b : blocks) lines.push_back(str(b));
    std::string error;
    if (!writeTextLines(report, lines, error)) {
        m_p.op.error(error);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ repair

void MapMaker::repair() {
    // Nothing to do until a load has named the file.
    if (m_name.empty()) return;
    Controls& c = m_p.controls;
    RxState& rx = m_p.rx;
    const std::string& name = m_name;
    std::string error;
    std::error_code ec;

    const fs::path first = m_install / kCorrupt1 / name;
    const fs::path firstMap = m_install / kCorrupt1 / (names::withSuffix(name, kMapExt));
    const fs::path second = m_install / kCorrupt2 / name;
    const fs::path secondMap = m_install / kCorrupt2 / (names::withSuffix(name, kMapExt));
    std::vector<unsigned char> fileA, fileB, mapA, mapB;

    // Loads one of the four; false after its message.
    auto load = [&](const fs::path& file, std::vector<unsigned char>& into, const std::string& missingText) {
        // Each outcome has its own message; any failure ends the repair before anything is
        // written.
        switch (readBytes(file, kBufferSize, into, error)) {
        case Read::Ok: return true;
        case Read::Missing: SMS(missingText); return false;
        case Read::TooLarge: SMS(cat(file, kTooLargeText)); return false;
        case Read::Failed: m_p.op.error(error); return false;
        }
        return false;
    };

    if (!load(firstMap, mapA, cat("The Map file for ", first, ", cannot be found.  Exiting procedure...."))) return;
    page(0, cat("1st Map file ", firstMap, ", in memory.  File Size is: ", mapA.size()));
    if (!load(first, fileA, cat(first, " could not be found."))) return;
    page(0, cat(first, " Success loading.  File Size is: ", fileA.size()));
    page(0, cat("File Name loaded into buffer is: ", first));
    if (!load(secondMap, mapB, cat("The 2nd Map file for ", secondMap, ", cannot be found.  Exiting procedure....")))
        return;
    page(0, cat("2nd Map file ", secondMap, ", now in memory"));
    page(0, cat(secondMap, " length is: ", mapB.size()));
    if (!load(second, fileB, cat(second, " could not be found."))) return;
    page(0, cat(second, " Successfully loaded."));
    page(0, cat(second, " length is: ", fileB.size()));

    // Both copies are compared over the longer one: a tail that only one
    // copy holds is kept, and a tail that neither map calls good stays bad.
    const std::size_t n = std::max(fileA.size(), fileB.size());
    fileA.resize(n, '#');
    fileB.resize(n, '#');
    mapA.resize(n, '*');
    mapB.resize(n, '*');

    const fs::path output = m_install / kFixed / (fixedName(name));
    const fs::path outputMap = m_install / kFixed / (names::withSuffix(fixedName(name), kMapExt));
    page(0, cat("Save File Name = ", output));

    std::int64_t repaired = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Ranks follow character codes; on equal ranks the first copy's byte stays, so two bad
        // bytes give no repair.
        if (mapA[i] < mapB[i]) {  // "*" < "0" < "1"
            fileA[i] = fileB[i];
            mapA[i] = mapB[i];
            ++repaired;
            page(1, cat("Byte ", i + 1, " was repaired"));
        }
    }
    page(0, cat(repaired, " Bytes were repaired in Corrupt File #1."));
    std::int64_t stillBad = 0, same = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // '0' and '*' both count as still bad; same counts positions where the merged copy equals
        // the second copy.
        stillBad += mapA[i] != '1';
        same += fileA[i] == fileB[i];
    }

    LabelState& status = c.label(Label::RxStatus);
    LabelState& fileLine = c.label(Label::RxFile);
    const bool saveRx = m_p.settings.SaveRxFile;
    if (stillBad > 0) {
        // What the repair achieved: results for the operator, not faults.
        m_p.op.inform(cat("The # of good bytes NOT requiring any repair = ", same));
        m_p.op.inform(cat("The new data file still has ", stillBad, " bad bytes out of ", n, " bytes"));
        // repairShown is cleared, and the RX file line is updated when autoOpen succeeds.
        m_view.repairShown = false;
        if (autoOpen()) fileLine.text = " Saved by MapMaker: " + rx.rxFile;
    } else {
        page(0, cat(same, " Bytes NOT requiring any repair."));
        // With SaveRxFile the whole file becomes the RX file: written to "autosave", copied to the
        // install folder and shown.
        if (saveRx) {
            const fs::path autosave = m_install / "autosave";
            fs::create_directories(autosave, ec);
            // The old copy (its name may differ in case) goes only once the new one is whole.
            FileSet set;
            const bool staged = set.stage(autosave / name, {reinterpret_cast<const char*>(fileA.data()), n}, error);
            if (const auto old = findNoCase(autosave, name); staged && old && *old != autosave / name)
                set.removeAtCommit(*old);
            if (!staged || !set.commit(error)) {
                m_p.op.error(error);
                return;
            }
            rx.rxFile = name;
            rx.rxType = upperExtension(name);
            rx.rxFileSize = std::int64_t(n);
            fileLine.text = cat(" Saved: ", name, "  ", rx.rxFileSize, " bytes");
            if (!copyReplacing(autosave / name, m_install / name, &error)) {
                m_p.op.error(error);
                return;
            }
            rx.receptionStatus = DecoderLog::kCleanStatus;
            if (hooks.showReceivedFile) hooks.showReceivedFile();
            status.show(kFixedText, kFixedColour);
        }
    }

    // The result and its map. The stored copies go only once it is written.
    fs::create_directories(m_install / kFixed, ec);
    // Written whether or not bytes are still bad.
    if (!replaceFile(output, fileA.data(), n, error) || !replaceFile(outputMap, mapA.data(), n, error)) {
        m_p.op.error(error);
        return;
    }
    page(0, cat("File ", output, " has been Written"));
    page(0, cat("New Up-Dated Map File written:  ", output, kMapExt));

    if (stillBad > 0) {
        // The improved copy is the first copy from now on.
        if (!copyReplacing(output, first, &error) || !copyReplacing(outputMap, firstMap, &error)) {
            m_p.op.error(error);
            return;
        }
        // A block file asked for now needs only what is still bad.
        if (m_geometry.blocks > 0) writeReport(name, std::int64_t(n), badBlocksOf(mapA, m_geometry));
        return;
    }
    // Map, data and log go from both corrupt folders; the report in "corrupt-#1" is left.
    for (const char* folder : {kCorrupt1, kCorrupt2})
        for (const std::string& file : {names::withSuffix(name, kMapExt), name, names::withSuffix(name, kLogExt)})
            deleteIfExists(m_install / folder / file);
    setMapMaker(false);
    // blocks is -1 when no geometry was loaded; bad blocks are 0 because none remain.
    const ReceptionFigures figures{.redundancy = BlockGeometry::redundancyFor(m_geometry.blockSize).value_or(0),
                                   .blocks = m_geometry.blocks > 0 ? m_geometry.blocks : -1,
                                   .badBlocks = 0,
                                   .repaired = true};
    if (saveRx) {
        // It sits in "autosave" and the install folder now.
        deleteIfExists(output);
        deleteIfExists(outputMap);
        logReception(m_install, cat("autosave/", name), std::int64_t(n), figures, m_p.op);
    } else {
        // Without SaveRxFile the fixed copy is the result: it is logged, marked clean and shown.
        logReception(m_install, cat(kFixed, "/", fixedName(name)), std::int64_t(n), figures, m_p.op);
        rx.receptionStatus = DecoderLog::kCleanStatus;
        fileLine.text = cat(" Saved : /", kFixed, "/", fixedName(name));
        if (hooks.viewFile) hooks.viewFile(cat(kFixed, "/", fixedName(name)));
        if (hooks.clearRxPicture) hooks.clearRxPicture();
    }
    status.show(kFixedText, kFixedColour);
    close();
}

}  // namespace tavolk
