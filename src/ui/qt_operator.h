#pragma once
// Message boxes and confirmations as Qt dialogs over the main window.
#include <QWidget>

#include "platform/operator.h"

namespace tavolk {

class QtOperator final : public Operator {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    void warn(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;

    // "\r" is a line break in the station's texts.
    static QString toQt(const std::string& text);

private:
    QWidget* m_parent = nullptr;
};

}  // namespace tavolk
