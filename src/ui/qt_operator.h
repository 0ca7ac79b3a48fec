#pragma once
// Message boxes, confirmations and the standard dialogs as Qt dialogs over
// the window the operator is working in.
#include <QWidget>

#include "platform/operator.h"

namespace tavolk {

class QtOperator final : public Operator {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    void inform(const std::string& text) override;
    void warn(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    bool confirmNoByDefault(const std::string& text) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
    std::optional<std::size_t> chooseItem(const std::string& caption, const std::string& text,
                                          const std::vector<std::string>& items, std::size_t current) override;
    std::optional<std::string> prompt(const std::string& caption, const std::string& text,
                                      const std::string& value) override;
    std::optional<std::string> openFile(const FileDialog& d) override;
    std::optional<std::string> saveFile(const FileDialog& d) override;
    // "Text (*.txt)|*.TXT|..." as Qt's "Text (*.txt) (*.TXT *.txt);;..."
    static QString toQtFilter(const std::string& filter);

    // "\r" is a line break in the station's texts.
    static QString toQt(const std::string& text);

private:
    QWidget* owner() const;
    QWidget* m_parent = nullptr;
};

}  // namespace tavolk
