/*
 * Keeps the pictures in a deque, with `m_at` indexing the shown one and `m_bytes` holding the
 * running total of their pixel and palette bytes, which every push and pop adjusts.
 */
#include "convert/picture_history.h"

#include <utility>

namespace tavolk::convert {

void PictureHistory::clear() {
    m_steps.clear();
    m_at = 0;
    m_bytes = 0;
}

void PictureHistory::start(Bitmap picture) {
    clear();
    m_bytes = sizeOf(picture);
    m_steps.push_back(std::move(picture));
}

void PictureHistory::record(Bitmap picture) {
    // What Undo had stepped back over is another branch now: gone.
    while (canRedo()) {
        m_bytes -= sizeOf(m_steps.back());
        m_steps.pop_back();
    }
    m_bytes += sizeOf(picture);
    m_steps.push_back(std::move(picture));
    // The new picture becomes the shown one; trimming then stops at m_at 0, so it stays even when
    // it alone is over the budget, and dropOldest decrements m_at to keep it pointing at the same
    // picture.
    m_at = m_steps.size() - 1;
    while (m_bytes > m_budget && m_at > 0) dropOldest();
}

void PictureHistory::dropOldest() {
    m_bytes -= sizeOf(m_steps.front());
    m_steps.pop_front();
    --m_at;
}

const Bitmap* PictureHistory::undo() {
    if (!canUndo()) return nullptr;
    return &m_steps[--m_at];
}

const Bitmap* PictureHistory::redo() {
    if (!canRedo()) return nullptr;
    return &m_steps[++m_at];
}

const Bitmap& PictureHistory::current() const {
    static const Bitmap none;
    return m_steps.empty() ? none : m_steps[m_at];
}

}  // namespace tavolk::convert
