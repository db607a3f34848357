#pragma once

#include "model/pairing/pair_registration.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TForm1;
class TInvSelectDlg;

// The pair registration form "ペアの登録フォーム": a male and a female are chosen from the master, each
// shown with its code and master row, may be checked for inbreeding, and OK makes their pairing page.
// Every rule lives in pairing::PairRegistration; this window shows its state and the messages.
class TPairRegForm final : public QDialog
{
    Q_OBJECT

public:
    // Gives the master row chosen for a side, nothing when the choice was cancelled.
    using Chooser = std::function<std::optional<int>(pairing::Side)>;

    // captions and resultTitles: those of the page the opener shows (the new page takes them).
    TPairRegForm(TForm1& main, pairing::RegistrationMode mode, const QStringList& captions,
                 const QStringList& resultTitles, QWidget* parent = nullptr);

    pairing::PairRegistration& registration() { return m_reg; }
    // How a side is chosen; without one the individual selection window is shown.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // Runs the individual selection instead of its exec() and returns its result (tests drive it).
    std::function<int(TInvSelectDlg& dialog)> runSelection;
    // The new pair after OK (created false when none was made).
    const pairing::NewPair& result() const { return m_result; }

    QLineEdit* MaleCode = nullptr;
    QLineEdit* FemaleCode = nullptr;
    QListWidget* MaleList = nullptr;
    QListWidget* FemaleList = nullptr;
    QPushButton* MaleSelect = nullptr;       // "オス選択"
    QPushButton* FemaleSelect = nullptr;     // "メス選択"
    QPushButton* CandidateButton = nullptr;  // "ペアリング候補を捜す"
    QPushButton* NearCheckButton = nullptr;  // "近親交配度チェック"
    QCheckBox* AutoCheckBox = nullptr;       // "近親を自動チェックする"
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;     // "中止"
    QPushButton* HelpButton = nullptr;

    void SelectClick(pairing::Side side);
    void NearCheckClick();
    void OkClick();

private:
    // The one place where a side's individual is chosen.
    std::optional<int> selectIndividual(pairing::Side side);
    void showSides();
    void runCheck();

    TForm1& m_main;
    pairing::PairRegistration m_reg;
    Chooser m_chooser;
    pairing::NewPair m_result;
};
