#pragma once
// The one shape of a station window in the core: whether it is shown, its
// caption, and one change notification. A window's model derives from this
// and keeps its own state beside it; the shell's ModelWindow draws from it and
// reports the operator closing it. Tests read the same model.
#include <functional>
#include <string>
#include <utility>

namespace tavolk {

class WindowModel {
public:
    explicit WindowModel(std::string caption, bool visible = false)
        : m_caption(std::move(caption)), m_visible(visible) {}
    virtual ~WindowModel() = default;
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    bool visible() const { return m_visible; }
    const std::string& caption() const { return m_caption; }
    // Counts the requests to show the window: one already shown is raised.
    unsigned showRequests() const { return m_showRequests; }
    // Moves on with every change of the window's state.
    unsigned revision() const { return m_revision; }

    void showWindow() {
        m_visible = true;
        ++m_showRequests;
        changed();
    }
    // Also what the shell calls when the operator closes the window.
    void hideWindow() {
        if (!m_visible) return;
        m_visible = false;
        changed();
    }
    void setCaption(std::string caption) {
        if (retitle(std::move(caption))) changed();
    }

    // The one listener, the shell's window: told after every change.
    void onChanged(std::function<void()> listener) { m_listener = std::move(listener); }

protected:
    // For a derived model's own operations, which end with one changed():
    // shows the window (a request to show, as showWindow()) or hides it
    // without telling the listener yet.
    void setVisible(bool visible) {
        if (visible) ++m_showRequests;
        m_visible = visible;
    }
    // Changes the caption without telling the listener yet; true when it changed.
    bool retitle(std::string caption) {
        if (caption == m_caption) return false;
        m_caption = std::move(caption);
        return true;
    }
    // Derived models call this after they change their own state.
    void changed() {
        ++m_revision;
        if (m_listener) m_listener();
    }

private:
    std::string m_caption;
    bool m_visible = false;
    unsigned m_showRequests = 0;
    unsigned m_revision = 0;
    std::function<void()> m_listener;
};

}  // namespace tavolk
