/*
 * Lists picture files for one of three thumbnail windows (the autosave folder, a folder the
 * operator picks, or the transmit history named in the settings), cuts the listing into pages and
 * fills one page of slots. Each slot's picture comes from the shared cache or from a job that may
 * run on another thread; a generation counter bumped on every fill and close lets jobs for a page
 * that is gone skip their work. activate() does the listing, so it must run before a page shows
 * anything. Hovering a slot builds its popup menu, whose items check their enabled flags and
 * mostly close the window and pass the file to a hook.
 */
#include "thumbnails/thumbnail_browser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "tools/file_ops.h"
#include "tx/transmit_chain.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {

// The picture files of a folder, by name. Hidden files are left out: among
// them the temporaries of a file being written (tools/file_replace.h).
std::vector<std::string> pictureNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads of the iterator and of increment turn an unreadable folder into a
    // short or empty list, not an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code e2;
        // The regular-file check comes last and ignores its own error, so a directory named like a
        // picture, such as "x.jpg", is skipped.
        if (name[0] != '.' && ThumbnailBrowser::isPictureFile(name) && it->is_regular_file(e2)) names.push_back(name);
    }
    return names;
}

}  // namespace

// Count and any value outside the enum fall past the switch and get an empty caption.
const char* ThumbnailBrowser::itemCaption(Item item) {
    switch (item) {
    case Item::Copy: return "Copy";
    case Item::View: return "View";
    case Item::OpenWithJp2: return "Open with Jp2 converter";
    case Item::CreateWaterfall: return "Create waterfall picture";
    case Item::Codify: return "Codify for TX";
    case Item::Split: return "Split and codify for TX";
    case Item::QuickLoad: return "Quick load precoded file";
    case Item::Delete: return "Delete !";
    case Item::Count: break;
    }
    return "";
}

// The caption is picked from the kind; RX and TX history get fixed folders here, while the
// any-folder window gets its folder on first activation.
ThumbnailBrowser::ThumbnailBrowser(Kind kind, ThumbnailParts parts, fs::path installFolder)
    : WindowModel(kind == Kind::RxHistory   ? kRxCaption
                  : kind == Kind::AnyFolder ? kAnyCaption
                                            : kTxCaption),
      m_kind(kind), m_p(parts), m_install(std::move(installFolder)) {
    m_slots.resize(slotsPerPage());
    if (kind == Kind::RxHistory) m_folder = m_install / "autosave";
    if (kind == Kind::TxHistory) m_folder = m_install / "last-tx";
}

std::size_t ThumbnailBrowser::slotsPerPage() const {
    // TX history's 10 slots match the ten TxHistory entries that listTxHistory reads.
    return m_kind == Kind::RxHistory ? 20 : m_kind == Kind::AnyFolder ? 16 : 10;
}

int ThumbnailBrowser::pageCount() const {
    if (m_kind == Kind::TxHistory) return 1;
    const int n = int(m_files.size());
    // Ceiling division with a floor of one page: 41 files at 20 per page give (41 + 19) / 20 = 3
    // pages, and 0 files still give 1, so page clamps land on 0.
    return std::max(1, (n + int(slotsPerPage()) - 1) / int(slotsPerPage()));
}

std::vector<ThumbnailBrowser::Item> ThumbnailBrowser::items() const {
    switch (m_kind) {
    case Kind::RxHistory:
        return {Item::Copy,   Item::View,  Item::OpenWithJp2, Item::CreateWaterfall,
                Item::Codify, Item::Split, Item::Delete};
    case Kind::AnyFolder:
        return {Item::Copy,   Item::View,  Item::OpenWithJp2, Item::CreateWaterfall,
                Item::Codify, Item::Split, Item::QuickLoad,   Item::Delete};
    case Kind::TxHistory: break;
    }
    // TX history leaves the switch and gets the four-item list.
    return {Item::Copy, Item::View, Item::OpenWithJp2, Item::Codify};
}

bool ThumbnailBrowser::offers(Item item) const {
    const auto all = items();
    return std::find(all.begin(), all.end(), item) != all.end();
}

bool ThumbnailBrowser::isPictureFile(const std::string& name) {
    // Only the last extension counts, compared in lower case, so "A.JPG" matches but
    // "a.jpg.02of03" does not.
    const std::string ext = lowerCase(fs::path(name).extension().string());
    for (const char* e : {".bmp", ".jpg", ".jp2", ".jpc", ".png", ".pcx", ".gif"})
        if (ext == e) return true;
    return false;
}

bool ThumbnailBrowser::isSplitPiece(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    // For "pic.jpg.02of03" the extension ".02of03" holds "of" at offsets 3 and 4; the name must be
    // longer than the 7-character suffix so that stripping it in fillSlots leaves a name.
    return ext.size() >= 5 && ext.compare(3, 2, "of") == 0 && name.size() > 7;
}

std::string ThumbnailBrowser::fileTimeText(const fs::path& file) {
    std::error_code ec;
    // A missing or unreadable file gives an empty text.
    const auto t = fs::last_write_time(file, ec);
    if (ec) return {};
    // The file clock is converted to the system clock and then to time_t, so localtime_r can split
    // it into fields.
    const auto sys = std::chrono::file_clock::to_sys(t);
    const std::time_t when =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[64];
    // Day comes before month; tm_mon and tm_year are offsets from January and from 1900.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string ThumbnailBrowser::folderText() const {
    std::string s = m_folder.string();
    // Adds the '/' only when it is missing; an empty path stays empty.
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

std::size_t ThumbnailBrowser::loading() const {
    return std::size_t(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.state == Slot::State::Loading; }));
}

// ---------------------------------------------------------------- opening

void ThumbnailBrowser::open() {
    setVisible(true);
    activate();
}

void ThumbnailBrowser::close() {
    // A thumbnail not yet started is not made for a closed window; its slot
    // asks again when the window is next opened.
    ++*m_generation;
    // Loading slots go back to Empty so activate() requests them again; a job already running
    // still finishes, but pictureMade then finds no Loading slot and only fills the cache.
    for (Slot& s : m_slots)
        if (s.state == Slot::State::Loading) s.state = Slot::State::Empty;
    setVisible(false);
    changed();
}

void ThumbnailBrowser::activate() {
    switch (m_kind) {
    case Kind::RxHistory: listRxHistory(); break;
    case Kind::AnyFolder: listAnyFolder(); break;
    case Kind::TxHistory: listTxHistory(); break;
    }
    // Listing may refill the slots, so it runs first; then any named slot still Empty, for example
    // after close(), asks for its picture again, and Ready or Failed slots are left alone.
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].empty() && m_slots[i].state == Slot::State::Empty) requestPicture(i);
    changed();
}

void ThumbnailBrowser::listRxHistory() {
    // 1
    std::vector<std::string> names = pictureNames(m_folder);
    // A different file count forces a redraw; with the same count the slots of the last draw stay
    // unless clearDrawn() was called. The initial m_lastCount of -1 makes the first listing
    // differ.
    if (names.size() != m_lastCount) m_drawn = false;
    m_lastCount = names.size();
    // 2
    if (names.size() > kMaxRxFiles) m_p.op.warn(kTooManyWarning);
    // 4: newest first; the thousand newest are the ones handled.
    std::vector<std::pair<fs::file_time_type, std::string>> dated;
    dated.reserve(names.size());
    for (auto& n : names) {
        std::error_code ec;
        // A file whose time cannot be read gets file_time_type::min() and so sorts as the oldest.
        dated.emplace_back(fs::last_write_time(m_folder / n, ec), std::move(n));
    }
    // stable_sort keeps the directory order among files with equal times.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (dated.size() > kMaxRxFiles) dated.resize(kMaxRxFiles);
    m_files.clear();
    for (auto& d : dated) m_files.push_back(std::move(d.second));
    // 3, 5
    m_page = std::clamp(m_page, 0, pageCount() - 1);
    m_paging.countText = std::to_string(m_files.size()) + " pictures";
    drawPage();
}

void ThumbnailBrowser::listAnyFolder() {
    // Only the first activation reads ThumbnailFolder and starts on page 0; later activations only
    // recount.
    if (!m_activated) {
        m_activated = true;
        fs::path folder = m_p.settings.ThumbnailFolder;
        std::error_code ec;
        // The stored default ("\"), a folder that is not absolute, or one gone since: the operator's home.
        if (folder.empty() || !folder.is_absolute() || !fs::is_directory(folder, ec)) {
            const char* home = std::getenv("HOME");
            folder = home ? fs::path(home) : m_install;
        }
        takeAnyFolder(folder, true);
        return;
    }
    // While the install-folder warning is shown, nothing is relisted.
    if (m_warningShown) return;
    // Only a change in the number of pictures relists the folder, and the page is kept and
    // clamped.
    if (pictureNames(m_folder).size() != m_files.size()) takeAnyFolder(m_folder, false);
}

void ThumbnailBrowser::listTxHistory() {
    // Rebuilt from the settings on every activation, drawn only after a change.
    if (m_drawn) return;
    m_files.clear();
    // names keeps ten positions so that a missing entry leaves its slot empty ("" is shorter than
    // 3), while m_files holds only the files found.
    std::vector<std::string> names(slotsPerPage());
    for (std::size_t k = 1; k <= slotsPerPage(); ++k) {
        // Entries are read from the top index down: k = 1 puts TxHistory[9] into slot 0, and k =
        // 10 puts TxHistory[0] into slot 9.
        const std::string& name = m_p.settings.TxHistory[slotsPerPage() - k];
        if (name.size() >= 3 && isRegularFile(m_folder / name)) {
            names[k - 1] = name;
            m_files.push_back(name);
        }
    }
    fillSlots(names);
    m_drawn = true;
}

// ---------------------------------------------------------------- pages

void ThumbnailBrowser::drawPage() {
    // Paging is refreshed even when RX history keeps its drawn slots.
    updatePaging();
    if (m_kind == Kind::RxHistory && m_drawn) return;
    // Slots past the end of the list hold "-", which counts as empty.
    std::vector<std::string> names(slotsPerPage(), "-");
    // Page 2 of RX history starts at file 2 × 20 = 40.
    const std::size_t first = std::size_t(m_page) * slotsPerPage();
    for (std::size_t i = 0; i < slotsPerPage() && first + i < m_files.size(); ++i) names[i] = m_files[first + i];
    fillSlots(names);
    m_drawn = true;
}

// TX history has no paging controls, so neither branch touches it.
void ThumbnailBrowser::updatePaging() {
    Paging& p = m_paging;
    const int last = pageCount() - 1;
    if (m_kind == Kind::RxHistory) {
        const bool any = !m_files.empty();
        // The box counts pages from 1, as "Page 1 of 3" beside it does.
        p.minimum = 1;
        p.maximum = last + 1;
        p.position = m_page + 1;
        p.upDownEnabled = any;
        p.firstEnabled = any && m_page != 0;
        p.lastEnabled = any && m_page != last;
        p.pageText = "Page " + std::to_string(m_page + 1) + " of " + std::to_string(last + 1);
    } else if (m_kind == Kind::AnyFolder) {
        p.minimum = 1;
        p.maximum = last + 1;
        p.position = m_page + 1;
        // The up-down is enabled only when the files need more than one page.
        p.upDownEnabled = m_files.size() > slotsPerPage();
        p.pageText = std::to_string(m_page + 1);
        p.pageCountText = std::to_string(last + 1);
        // Fewer than two files read as "file", so 0 reads "0 file".
        p.countText = std::to_string(m_files.size()) + (m_files.size() < 2 ? " file" : " files");
    }
}

void ThumbnailBrowser::fillSlots(const std::vector<std::string>& names) {
    // Bumping the generation first lets jobs queued for the previous slots skip their work.
    ++*m_generation;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        // Resetting the slot drops its picture, state and texts together.
        s = Slot{};
        s.name = i < names.size() ? names[i] : "-";
        if (s.empty()) continue;
        // A piece shows the whole file it was cut from.
        s.file = m_kind == Kind::TxHistory && isSplitPiece(s.name) ? m_folder / s.name.substr(0, s.name.size() - 7)
                                                                   : m_folder / s.name;
        requestPicture(i);
    }
    // The menu follows the slot under the mouse, which may hold another file now.
    if (m_current < m_slots.size()) hoverSlot(m_current);
}

void ThumbnailBrowser::requestPicture(std::size_t i) {
    Slot& s = m_slots[i];
    const auto key = ThumbnailKey::of(s.file);
    auto fail = [&] {
        s.state = Slot::State::Failed;
        s.picture.reset();
        // The folders say so; the TX history's slot stays empty.
        if (m_kind != Kind::TxHistory) s.texts = {{10, 15, kErrorText}};
    };
    // A file with no key fails at once.
    if (!key) return fail();
    // The cache can hold an empty picture for a file that could not be read; that is shown as
    // Failed without being made again.
    if (const auto kept = m_p.cache.find(*key)) {
        if (!*kept) return fail();
        s.state = Slot::State::Ready;
        s.picture = *kept;
        return;
    }
    s.state = Slot::State::Loading;
    // The job and the completion share made, which stays unset when the job skipped, so done then
    // does nothing.
    auto made = std::make_shared<std::optional<ThumbnailPicture>>();
    // The job captures the file by value, the counter by shared pointer, and the counter's value
    // at request time as its ticket.
    auto work = [made, file = s.file, &pictures = m_p.pictures, generation = m_generation,
                 ticket = m_generation->load()] {
        if (generation->load() != ticket) return;  // the page is gone
        try {
            *made = std::make_shared<const Bitmap>(makeThumbnail(file, pictures, kThumbWidth, kThumbHeight));
        } catch (const std::exception&) {
            *made = ThumbnailPicture{};  // could not be read
        }
    };
    // done captures this, so it must run while the window still exists; it only stores the picture
    // and hands it on.
    auto done = [this, made, key = *key] {
        if (*made) pictureMade(key, **made);
    };
    // Without runAside the picture is made on the spot, and through pictureMade the slot is Ready
    // or Failed before this returns.
    if (hooks.runAside)
        hooks.runAside(std::move(work), std::move(done));
    else {
        work();
        done();
    }
}

void ThumbnailBrowser::pictureMade(const ThumbnailKey& key, ThumbnailPicture picture) {
    m_p.cache.store(key, picture);
    bool any = false;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        // Every Loading slot showing the same path takes the picture, so one job serves
        // duplicates; other slots are left.
        if (s.state != Slot::State::Loading || s.file.string() != key.path) continue;
        any = true;
        requestPicture(i);  // from the cache now, or again when the file changed meanwhile
    }
    if (any) changed();
}

void ThumbnailBrowser::firstPage() {
    // Goes through upDownClick with position 1 because that control counts from 1.
    if (m_kind != Kind::RxHistory || m_files.empty()) return;
    upDownClick(1);
}

void ThumbnailBrowser::lastPage() {
    if (m_kind != Kind::RxHistory || m_files.empty()) return;
    upDownClick(pageCount());
}

void ThumbnailBrowser::upDownClick(int position) {
    if (m_kind == Kind::TxHistory || m_warningShown) return;
    const int page = std::clamp(position - 1, 0, pageCount() - 1);  // the box counts from 1
    m_page = page;
    // Clearing m_drawn makes drawPage refill RX history's slots even though the listing is
    // unchanged.
    m_drawn = false;
    drawPage();
    changed();
}

// ---------------------------------------------------------------- any folder

bool ThumbnailBrowser::isInstallFolder(const fs::path& folder) const {
    std::error_code ec;
    // equivalent needs both paths to exist; failing that, the canonical forms are compared without
    // regard to case.
    if (fs::equivalent(folder, m_install, ec)) return true;
    return lowerCase(fs::weakly_canonical(folder, ec).string()) ==
           lowerCase(fs::weakly_canonical(m_install, ec).string());
}

void ThumbnailBrowser::chooseFolder(const fs::path& folder) {
    if (m_kind != Kind::AnyFolder) return;
    // Marking the window activated stops the next activation from replacing this choice with
    // ThumbnailFolder.
    m_activated = true;
    takeAnyFolder(folder, true);
    changed();
}

void ThumbnailBrowser::takeAnyFolder(const fs::path& folder, bool resetPage) {
    m_folder = folder;
    // The choice is stored at once, with its trailing '/'.
    m_p.settings.ThumbnailFolder = folderText();
    if (isInstallFolder(folder)) {
        // The station's own files are never offered for sending.
        m_warningShown = true;
        m_files.clear();
        m_page = 0;
        fillSlots({});
        // The warning is written over the first slot, which fillSlots left as "-".
        m_slots[0].texts = {{10, 20, "Do not send files"}, {10, 40, "from this folder !"}};
        updatePaging();
        return;
    }
    m_warningShown = false;
    m_files = pictureNames(folder);
    // Names are ordered without regard to case, and stable_sort keeps the directory order of names
    // that differ only in case.
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const std::string& a, const std::string& b) { return lowerCase(a) < lowerCase(b); });
    m_page = resetPage ? 0 : std::clamp(m_page, 0, pageCount() - 1);
    drawPage();
}

void ThumbnailBrowser::fileListClick(std::size_t index) {
    if (m_kind != Kind::AnyFolder || index >= m_files.size()) return;
    showInViewer(m_folder / m_files[index]);
    // The page holding the index is shown: file 17 at 16 slots per page is on page 1.
    const int page = int(index / slotsPerPage());
    if (page != m_page) {
        m_page = page;
        drawPage();
    }
    changed();
}

// ---------------------------------------------------------------- the current slot

std::string ThumbnailBrowser::infoLineFor(const fs::path& file, const std::string& name) const {
    const std::int64_t size = sizeOfFile(file);
    // A file that is empty or unreadable gives no info line.
    if (size <= 0) return {};
    // The seconds come from estimatedSeconds for the current TX mode.
    const std::string tail =
        std::to_string(size) + " bytes,  " + std::to_string(estimatedSeconds(size, m_p.settings.TxMode)) + " sec.";
    if (m_kind == Kind::AnyFolder) return "Size: " + tail;
    std::string line = fileTimeText(file) + "    " + tail;
    if (m_kind == Kind::TxHistory && isSplitPiece(name)) line += kPieceText;
    return line;
}

fs::path ThumbnailBrowser::precodedFor(const fs::path& picture) const {
    // precodedName gives the expected file name and findNoCase looks it up in the picture's folder
    // regardless of case; when nothing is found the result is an empty path.
    return findNoCase(picture.parent_path(), precodedName(picture.filename().string())).value_or(fs::path());
}

void ThumbnailBrowser::hoverSlot(std::size_t slot) {
    if (slot >= m_slots.size()) return;
    m_current = slot;
    const Slot& s = m_slots[slot];
    // The menu is rebuilt from scratch, so an empty slot leaves every item off and the file line
    // "Cancel".
    m_menu = PopupMenu{};
    if (s.empty()) {
        changed();
        return;
    }
    m_menu.fileLine = "File: " + s.name;
    m_menu.infoLine = infoLineFor(m_folder / s.name, s.name);
    // Every item of this kind is switched on first and then narrowed.
    for (Item i : items()) setEnabled(i, true);
    // A TX history piece offers only Codify and View.
    if (m_kind == Kind::TxHistory && isSplitPiece(s.name)) {
        m_menu.enabled = {};
        setEnabled(Item::Codify, true);
        setEnabled(Item::View, true);
    }
    if (m_kind == Kind::AnyFolder) {
        // When a precoded transmission sits beside the picture, Quick load takes the place of
        // Codify.
        const bool precoded = !precodedFor(m_folder / s.name).empty();
        setEnabled(Item::QuickLoad, precoded);
        setEnabled(Item::Codify, !precoded);
    }
    if (!hooks.createWaterfallPicture) setEnabled(Item::CreateWaterfall, false);
    changed();
}

void ThumbnailBrowser::hoverOutside() {
    // Copy, Create waterfall, Split and Quick load keep their state.
    for (Item i : {Item::Delete, Item::Codify, Item::OpenWithJp2, Item::View}) setEnabled(i, false);
    changed();
}

void ThumbnailBrowser::clickSlot(std::size_t slot) {
    // A left click is a hover followed by View, so it obeys View's enabled flag.
    hoverSlot(slot);
    viewClick();
}

fs::path ThumbnailBrowser::currentPath() const {
    // For a TX piece, currentPath names the piece, while currentPicture gives the whole file.
    if (m_current >= m_slots.size() || m_slots[m_current].empty()) return {};
    return m_folder / m_slots[m_current].name;
}

fs::path ThumbnailBrowser::currentPicture() const {
    if (m_current >= m_slots.size() || m_slots[m_current].empty()) return {};
    return m_slots[m_current].file;
}

// ---------------------------------------------------------------- the menu

void ThumbnailBrowser::menuClick(Item item) {
    switch (item) {
    case Item::Copy: return copyClick();
    case Item::View: return viewClick();
    case Item::OpenWithJp2: return openWithJp2Click();
    case Item::CreateWaterfall: return createWaterfallClick();
    case Item::Codify: return codifyClick();
    case Item::Split: return splitClick();
    case Item::QuickLoad: return quickLoadClick();
    case Item::Delete: return deleteClick();
    case Item::Count: return;
    }
}

void ThumbnailBrowser::copyClick() {
    if (!m_menu.isEnabled(Item::Copy) || currentPicture().empty()) return;
    // Through the viewer's picture, which is not shown.
    if (m_p.viewer.loadFile(currentPicture(), m_p.pictures, m_p.op)) m_p.viewer.copyToClipboard(m_p.clipboard);
}

void ThumbnailBrowser::viewClick() {
    if (!m_menu.isEnabled(Item::View) || currentPicture().empty()) return;
    // TX history hands View to the hook and never opens the picture viewer here.
    if (m_kind == Kind::TxHistory) {
        if (hooks.viewTransmittedFile) hooks.viewTransmittedFile(currentPicture().string());
        return;
    }
    showInViewer(currentPicture());
}

void ThumbnailBrowser::showInViewer(const fs::path& file) {
    // A file that cannot be read: its error, and no viewer showing the picture before.
    if (!m_p.viewer.loadFile(file, m_p.pictures, m_p.op)) return;
    m_p.viewer.title = file.filename().string();
    m_p.viewer.showWindow();
}

void ThumbnailBrowser::openWithJp2Click() {
    if (!m_menu.isEnabled(Item::OpenWithJp2) || currentPath().empty()) return;
    // The file is taken, then the window closed, before the hook runs.
    const std::string file = currentPath().string();
    close();
    if (hooks.openInConverter) hooks.openInConverter(file);
}

void ThumbnailBrowser::createWaterfallClick() {
    if (!m_menu.isEnabled(Item::CreateWaterfall) || currentPath().empty() || !hooks.createWaterfallPicture) return;
    const std::string file = currentPath().string();
    close();
    hooks.createWaterfallPicture(file);
}

void ThumbnailBrowser::codifyClick() {
    if (!m_menu.isEnabled(Item::Codify) || currentPath().empty()) return;
    const std::string file = currentPath().string();
    // The window closes even when a coding is busy and the file is not handed over.
    close();
    if (m_p.flags.codingInProgress) {
        m_p.op.warn(kBusyWarning);
        return;
    }
    if (hooks.codifyForTx) hooks.codifyForTx(file);
}

void ThumbnailBrowser::splitClick() {
    if (!m_menu.isEnabled(Item::Split) || currentPath().empty()) return;
    const std::string file = currentPath().string();
    close();
    if (hooks.splitAndCodify) hooks.splitAndCodify(file);
}

void ThumbnailBrowser::quickLoadClick() {
    if (!m_menu.isEnabled(Item::QuickLoad) || currentPath().empty()) return;
    const std::string file = currentPath().string();
    close();
    if (hooks.quickLoadPrecoded) hooks.quickLoadPrecoded(file);
}

void ThumbnailBrowser::deleteClick() {
    if (!m_menu.isEnabled(Item::Delete) || currentPath().empty()) return;
    const fs::path file = currentPath();
    const std::string name = file.filename().string();
    std::error_code ec;
    if (m_kind == Kind::RxHistory) {
        // No is the default answer, and "\r\r" puts a blank line between the name and the
        // question.
        if (!m_p.op.confirmNoByDefault(name + "\r\r" + "DELETE this file from autosave folder ?")) return;
        fs::remove(file, ec);
        // With m_drawn cleared, closing and reopening relists the folder and redraws the page.
        m_drawn = false;
        close();
        open();
        return;
    }
    // Only the any-folder window reaches this point, because TX history's menu has no Delete; its
    // precoded transmission is removed along with the picture.
    const fs::path precoded = precodedFor(file);
    if (!m_p.op.confirmNoByDefault(name + "\r\r" +
                                   (precoded.empty() ? "DELETE this file ?" : "DELETE this PRECODED file ?")))
        return;
    fs::remove(file, ec);
    if (!precoded.empty()) fs::remove(precoded, ec);
    // Relisting keeps the page, clamped if the deletion emptied the last page.
    takeAnyFolder(m_folder, false);
    changed();
}

}  // namespace tavolk
