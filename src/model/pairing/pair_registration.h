#pragma once

#include "model/pairing/pair_index.h"
#include "model/pairing/pair_page.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class OpenClass;

// The pair registration form without its window: a male and a female are chosen from the master, may be
// checked for inbreeding, and on confirmation a new pairing page is made for them, numbered, filled and
// written with its index row.
//
// Two modes: a new pairing (opened by the pairing window) and a simulated pairing (opened by the
// breeding house), which pairs provisional copies of the two animals ("PX" codes) added to the master.
namespace pairing {

enum class Side { Male, Female };
enum class RegistrationMode { NewPairing, Simulation };

// optionFlags position of the auto-check switch ("近親を自動チェックする").
constexpr int kAutoCheckFlag = 18;

// One side of the form: the chosen animal, its master row as listed, its parents' pair code.
struct ChosenSide
{
    int row = 0;        // master row, 0 while nothing is chosen
    QString code;       // the code box
    QStringList lines;  // the row number, then "【title】value" per master column
    QString parents;    // the wpco cell
};

// What choosing a side gave.
struct Choice
{
    QString message;       // a refusal or the siblings notice; empty for none
    bool accepted = false; // the side took the row
    bool runCheck = false; // both sides chosen with the auto-check box ticked: the check runs now
};

// What confirming gave.
struct NewPair
{
    bool created = false;
    int row = 0;        // the index row of the new page (its position in index order)
    int pageNumber = 0; // the number in its pair code
    QString pairCode;
    QStringList messages; // to show, in order
};

class PairRegistration
{
public:
    // captions: the captions of the page shown in the pairing window (the new page takes them; empty:
    // the default ones). resultTitles: the titles of the results-table columns.
    PairRegistration(OpenClass& cls, PairIndex& index, RegistrationMode mode, const QStringList& captions,
                     const QStringList& resultTitles);

    RegistrationMode mode() const { return m_mode; }
    const ChosenSide& side(Side s) const { return s == Side::Male ? m_male : m_female; }

    // The chosen row taken for a side, after the refusals: a code whose "PX" copy is in the master,
    // a male whose sex cell names a female and the other way round. Two animals with the same non-empty
    // parent pair code are siblings: they are noted and cannot be confirmed.
    Choice choose(Side s, int masterRow);
    // Both codes given by the opener (a reservation): their rows are listed without the refusals.
    void preset(const QString& maleCode, const QString& femaleCode);

    bool siblings() const;
    // OK: both codes chosen and not siblings.
    bool canConfirm() const;

    // The auto-check box and the stored switch: the box shows the switch, and ticking it changes the switch
    // except while the candidate toggle is down. The toggle clears the box while the switch is on and
    // setting it up again ticks it.
    bool autoCheckBox() const { return m_autoBox; }
    bool autoCheckSwitch() const;
    void setAutoCheckBox(bool on);
    bool candidateToggle() const { return m_candidates; }
    void setCandidateToggle(bool down);

    // The inbreeding check needs both sides: the message for an empty one, empty when both are there.
    QString checkRefusal() const;

    // Creates the page: the page number by MakeNewCode (its refusal creates nothing), in simulation mode
    // the "PX" copies in the master (saved), the page filled and written with its index row.
    NewPair create(const QDate& today = QDate::currentDate());

    // What was typed into a page no pair owned yet: the new page takes its texts, drop-down boxes, memo and
    // broods; a typed pair name and formation date stay, the parents' slots are the chosen ones.
    void setTypedPage(const PairPage& typed) { m_typed = typed; m_hasTyped = true; }

    // The page as made by the last create (for tests and the opener).
    const PairPage& page() const { return m_page; }

private:
    ChosenSide listRow(int row) const;
    QHash<QString, int> rowsByCode() const;
    void addSimulationRows(const QString& pairCode, int simulations);
    void fillSexSlots(const QHash<QString, int>& rows);

    OpenClass& m_class;
    PairIndex& m_index;
    RegistrationMode m_mode;
    QStringList m_captions;
    QStringList m_resultTitles;
    ChosenSide m_male;
    ChosenSide m_female;
    bool m_autoBox = false;
    bool m_candidates = false;
    PairPage m_page;
    PairPage m_typed;
    bool m_hasTyped = false;
};

// The sex a page slot's caption names: +1 male, -1 female (a female word wins), 0 neither; rest is the
// caption without its sex words.
int captionSex(const QString& caption, QString* rest = nullptr);

// Today in the date form of the small class: "yyyy.mm.dd", or in era mode its era date.
QString todayInDateForm(const OpenClass& cls, const QDate& today = QDate::currentDate());

} // namespace pairing
