#pragma once
// The two split windows: the sender " TAVOLK   Select piece for TX  or  Split
// new file" (TForm17) and the status of received pieces " TAVOLK  Received
// splitted files status" (TForm18), drawn from their core models.
#include <array>

#include "ui/model_window.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;
class QGroupBox;

namespace tavolk {

class SplitSender;
class SplitStatus;

class SplitSenderWindow : public ModelWindow {
    Q_OBJECT
public:
    SplitSenderWindow(SplitSender& sender, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    SplitSender& m_sender;
    QGroupBox* m_currentPanel;
    QLabel* m_currentName;
    QLabel* m_currentSize;
    QLabel* m_currentCount;
    QLabel* m_choose;  // "or select piece to TX:" / "Sending piece number :"
    QLabel* m_piece;   // Label15
    QSpinBox* m_pieceSelector;
    QPushButton* m_sendAll;
    QLabel* m_coding;
    QPushButton* m_open;
    QLabel* m_newName;
    QLabel* m_newSize;
    QSpinBox* m_count;
    QLabel* m_summary;
    QLabel* m_notice;
    QPushButton* m_split;
    QTimer* m_preview;
};

// The row of numbered indicator slots, lime for each piece held.
class SlotRowWidget;

class SplitStatusWindow : public ModelWindow {
    Q_OBJECT
public:
    SplitStatusWindow(SplitStatus& status, QWidget* parent);

protected:
    void draw() override;
    void closedByOperator() override;

private:
    SplitStatus& m_status;
    QLabel* m_piece;
    QLabel* m_base;
    QLabel* m_count;
    QLabel* m_received;
    QLabel* m_notice;
    QListWidget* m_files;
    SlotRowWidget* m_slots;
    QPushButton* m_showAll;
    QPushButton* m_delete;
};

}  // namespace tavolk
