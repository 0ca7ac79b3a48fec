#pragma once
// The converter's picture history: the pictures its working picture has been,
// oldest first, and which of them is shown. A kept change records the new
// picture (and drops the steps that Undo had stepped back over); Undo and
// Redo move along it. The history is bounded by the bytes of the pictures it
// holds: 64 MiB by default, about 45 steps of an 800 x 600 picture. Past the
// bound the oldest steps go first; the picture shown is always kept, even
// when it alone is larger than the bound.
#include <cstddef>
#include <deque>

#include "imaging/bitmap.h"

namespace tavolk::convert {

class PictureHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t(64) << 20;

    explicit PictureHistory(std::size_t budget = kDefaultBudget) : m_budget(budget) {}

    // A new picture: the history holds it alone.
    void start(Bitmap picture);
    void clear();
    // A change kept: `picture` is what the picture is now.
    void record(Bitmap picture);
    // The picture before the shown one, or after it; null when there is none.
    const Bitmap* undo();
    const Bitmap* redo();

    bool empty() const { return m_steps.empty(); }
    bool canUndo() const { return m_at > 0; }
    bool canRedo() const { return !m_steps.empty() && m_at + 1 < m_steps.size(); }
    // The picture shown; empty when the history is.
    const Bitmap& current() const;
    std::size_t steps() const { return m_steps.size(); }
    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }

private:
    static std::size_t sizeOf(const Bitmap& b) { return b.pixels.size() + b.palette.size(); }
    void dropOldest();

    std::size_t m_budget;
    std::deque<Bitmap> m_steps;
    std::size_t m_at = 0;  // the one shown
    std::size_t m_bytes = 0;
};

}  // namespace tavolk::convert
