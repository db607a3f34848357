/*
 * Carries the pair registration form. choose and preset fill the male and female sides from master
 * rows, and the auto-check box and candidate toggle read and write a switch kept in optionFlags.
 * create turns a confirmed choice into a new numbered page. It needs both sides chosen
 * (canConfirm) and an index that was read, and in simulation mode it first adds marked copies of
 * both master rows. The changes create makes to the master and the index in memory are put back
 * when savePageWithMaster neither saves nor commits.
 */
#include "model/pairing/pair_registration.h"

#include "model/core/dates.h"
#include "model/lineage/inbreeding.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_store.h"

#include <tuple>
#include <utility>

namespace pairing {

namespace {

// This mark is appended to a code to name an animal's simulation copy. A code whose marked copy is
// in the master cannot be chosen.
const QString kSimulationMark = QStringLiteral("PX");
// Each parent's breed text goes onto the page cut to this many characters.
constexpr int kMaxBreedLength = 40;
// fillSexSlots scans only the slots from this one up to kSlotCount. Lower slots are never filled
// by caption.
constexpr int kFirstSexSlot = 9;

} // namespace

int captionSex(const QString& caption, QString* rest)
{
    static const QStringList maleWords{QStringLiteral("♂"), QStringLiteral("オス"), QStringLiteral("雄")};
    static const QStringList femaleWords{QStringLiteral("♀"), QStringLiteral("メス"), QStringLiteral("雌")};
    int sex = 0;
    QString title = caption;
    for (const auto& [words, named] : {std::pair{&maleWords, 1}, std::pair{&femaleWords, -1}})
        for (const QString& w : *words)
            if (caption.contains(w)) {
                // Male words are tried first. A female word found afterwards overrides the +1, so
                // a caption holding both kinds gives -1. In each list only the first matching word
                // is removed from the title.
                sex = sex == 0 || named < 0 ? named : sex;
                title.remove(w);
                break;
            }
    if (rest)
        *rest = title;
    return sex;
}

QString todayInDateForm(const OpenClass& cls, const QDate& today)
{
    // The text from dates::todayText is recast by pageDateInMode into the small class's dateMode.
    return pageDateInMode(dates::todayText(false, false, 0, cls.pet.eraBaseYear, today), cls.min.dateMode);
}

PairRegistration::PairRegistration(OpenClass& cls, PairIndex& index, RegistrationMode mode,
                                   const QStringList& captions, const QStringList& resultTitles)
    : m_class(cls), m_index(index), m_mode(mode), m_captions(captions), m_resultTitles(resultTitles)
{
    // The box starts out showing the stored switch.
    m_autoBox = autoCheckSwitch();
}

QHash<QString, int> PairRegistration::rowsByCode() const
{
    QHash<QString, int> rows;
    const int code = m_class.positions.wcod();
    if (code < 0)
        return rows;
    const QList<QStringList>& all = m_class.master.allRows();
    // The walk runs bottom-up, so an earlier row's insert is the last one to land for its code.
    // Row 0 and empty codes are left out.
    for (int r = int(all.size()) - 1; r >= 1; --r)
        if (const QString& k = all[r].value(code); !k.isEmpty())
            rows.insert(k, r); // the first row of a code wins
    return rows;
}

ChosenSide PairRegistration::listRow(int row) const
{
    const OpenClass& c = m_class;
    ChosenSide s;
    s.row = row;
    // Column 0 is not listed in lines. Entries start at master column 1, after the row number.
    s.code = c.master.cell(row, c.positions.wcod());
    // Without a parent pair code column the side has no parents, so it can never be a sibling.
    s.parents = c.positions.wpco() >= 0 ? c.master.cell(row, c.positions.wpco()) : QString();
    s.lines.append(QString::number(row));
    for (int k = 1; k < c.columns.size(); ++k)
        s.lines.append(QStringLiteral("【") + c.columns[k].caption + QStringLiteral("】") + c.master.cell(row, k));
    return s;
}

Choice PairRegistration::choose(Side s, int masterRow)
{
    Choice done;
    const OpenClass& c = m_class;
    // Row 0, rows past the master, a master without a code column and a row with an empty code are
    // all refused without a message.
    if (masterRow < 1 || masterRow >= c.master.rows() || c.positions.wcod() < 0)
        return done;
    const QString code = c.master.cell(masterRow, c.positions.wcod());
    if (code.isEmpty())
        return done;
    // The map is built afresh for each choice, so copies added by an earlier create are seen.
    if (rowsByCode().contains(code + kSimulationMark)) {
        done.message = QStringLiteral("シミュレーションで利用されています。");
        return done;
    }
    const QString sex = c.positions.wsex() >= 0 ? c.master.cell(masterRow, c.positions.wsex()) : QString();
    // A sex cell that names neither sex passes for either side. Only a sex that contradicts the
    // side refuses the row.
    if (s == Side::Male && inbreeding::isFemale(sex)) {
        done.message = QStringLiteral("メスが選択されました。キャンセルします。");
        return done;
    }
    if (s == Side::Female && inbreeding::isMale(sex)) {
        done.message = QStringLiteral("オスが選択されました。キャンセルします。");
        return done;
    }
    (s == Side::Male ? m_male : m_female) = listRow(masterRow);
    // The side is replaced only after every refusal has passed. A refusal leaves the earlier
    // choice as it was.
    done.accepted = true;
    // A sibling pair gets the notice and never starts the check. Otherwise the check runs only
    // when the box is ticked and both sides have codes.
    if (siblings())
        done.message = QStringLiteral("兄弟同士が選ばれました。");
    else
        done.runCheck = m_autoBox && canConfirm();
    return done;
}

void PairRegistration::preset(const QString& maleCode, const QString& femaleCode)
{
    const QHash<QString, int> rows = rowsByCode();
    for (auto [side, code] : {std::pair{&m_male, maleCode}, std::pair{&m_female, femaleCode}}) {
        // A code with no master row still sets the side's code, with row 0. canConfirm can then
        // pass while create leaves that side's breed slot empty. An empty code gives an empty
        // side.
        if (const int row = rows.value(code, 0); row > 0) {
            *side = listRow(row);
        } else {
            *side = ChosenSide();
            side->code = code;
        }
    }
}

bool PairRegistration::siblings() const
{
    // Two empty parent codes do not make siblings.
    return !m_male.parents.isEmpty() && m_male.parents == m_female.parents;
}

bool PairRegistration::canConfirm() const
{
    return !m_male.code.isEmpty() && !m_female.code.isEmpty() && !siblings();
}

bool PairRegistration::autoCheckSwitch() const
{
    // The switch is the character at kAutoCheckFlag in optionFlags, with '1' meaning on.
    return flagAt(m_class.pet.optionFlags, kAutoCheckFlag) == u'1';
}

void PairRegistration::setAutoCheckBox(bool on)
{
    m_autoBox = on;
    // While the candidate toggle is down, ticking changes only the box on the form. The stored
    // switch keeps its value.
    if (!m_candidates)
        setFlag(m_class.pet.optionFlags, kAutoCheckFlag, on ? u'1' : u'0');
}

void PairRegistration::setCandidateToggle(bool down)
{
    m_candidates = down;
    // With the switch off the toggle never touches the box. With it on, pressing the toggle clears
    // the box and raising it ticks the box again.
    if (autoCheckSwitch())
        m_autoBox = !down;
}

QString PairRegistration::checkRefusal() const
{
    if (m_male.code.isEmpty())
        return QStringLiteral("オスが空白です。チェックできません。");
    if (m_female.code.isEmpty())
        return QStringLiteral("メスが空白です。チェックできません。");
    return {};
}

// The provisional copies of the two animals after the master's last coded row (in memory: they are
// written with the page).
void PairRegistration::addSimulationRows(const QString& pairCode, int simulations)
{
    OpenClass& c = m_class;
    CellTable& master = c.master;
    const ColumnPositions& pos = c.positions;
    // The two copies are inserted after the row that countMaxMline gives for the code column, male
    // first, then female.
    const int firstRow = countMaxMline(master, pos.wcod()) + 1;
    master.insertRowsAt(firstRow, 2);
    for (const auto& [from, to] : {std::pair{m_male.row, firstRow}, std::pair{m_female.row, firstRow + 1}}) {
        QStringList cells = master.row(from);
        // Each copy's code gets the PX mark, its own pair code names the new pair, and a non-empty
        // sibling code becomes the simulation count followed by R-99. With 3 earlier simulation
        // pages that gives 3R-99.
        cells[pos.wcod()] += kSimulationMark;
        if (pos.wmco() >= 0)
            cells[pos.wmco()] = pairCode;
        if (pos.wfco() >= 0 && !cells[pos.wfco()].isEmpty())
            cells[pos.wfco()] = QString::number(simulations) + QStringLiteral("R-99");
        master.setRow(to, cells);
    }
    master.renumber();
}

// Added slots whose caption names a sex take the cell of that parent's row in the first master column
// whose title holds the caption less its sex word.
void PairRegistration::fillSexSlots(const QHash<QString, int>& rows)
{
    const OpenClass& c = m_class;
    for (int slot = kFirstSexSlot; slot <= kSlotCount; ++slot) {
        QString title;
        // Slots whose caption names no sex are skipped.
        const int sex = captionSex(m_page.caption(slot), &title);
        if (sex == 0)
            continue;
        // The parent's row comes from the code already written in the page's male or female code
        // slot, so create must fill those slots before this runs.
        const int row = rows.value(m_page.text(sex > 0 ? SlotMaleCode : SlotFemaleCode), 0);
        if (title.isEmpty() || row < 1)
            continue;
        // Only the first master column from 1 whose caption contains the rest of the title is
        // used. A caption with nothing left after its sex word is skipped.
        for (int k = 1; k < c.columns.size(); ++k)
            if (c.columns[k].caption.contains(title)) {
                m_page.setText(slot, slotText(c.master.cell(row, k)));
                break;
            }
    }
}

NewPair PairRegistration::create(const QDate& today)
{
    NewPair out;
    OpenClass& c = m_class;
    if (!canConfirm())
        return out;
    // An index that could not be read knows no page numbers: a new page could take an existing one's.
    if (!m_index.readError.isEmpty()) {
        out.messages.append(m_index.readError);
        return out;
    }
    const int nameColumn = m_index.column(QStringLiteral("whin"));
    int simulations = 0;
    // This counts the index rows whose name cell holds the simulation word, to number the copies'
    // sibling codes. With no whin column the count stays 0.
    for (int r = 1; nameColumn >= 0 && r < m_index.table.rows(); ++r)
        if (m_index.table.cell(r, nameColumn).contains(QStringLiteral("シミュレーション")))
            ++simulations;

    const NewPageNumber number = newPageNumber(c, m_index);
    // A page number of 0 means newPageNumber refused. Its error is passed on and nothing has been
    // changed yet.
    if (number.page == 0) {
        out.messages.append(number.error);
        return out;
    }
    // The pair code joins the mid class code, the master's file number and the new page number.
    const QString pairCode = pair_code::make(c.midClassCode(), c.masterFnum, number.page);

    const bool simulation = m_mode == RegistrationMode::Simulation;
    // A simulation copies the two master rows: both must be there.
    if (simulation && (m_male.row < 1 || m_female.row < 1))
        return out;
    // Everything the new pair changes in memory is kept to be put back when its files cannot be written.
    const QList<QStringList> masterBefore = c.master.allRows();
    const int masterColumns = c.master.columns();
    const int changedBefore = c.save1On;
    if (simulation) {
        addSimulationRows(pairCode, simulations);
        // save1On is raised to at least 1 to mark the master as changed, and a higher value is
        // never lowered.
        c.save1On = qMax(c.save1On, 1);
    }
    // The rows are read again after the copies went in, because the insert shifted later rows and
    // fillSexSlots needs their new places.
    const QHash<QString, int> rows = rowsByCode();

    // The first index row without a pair code is reused. When every row has one, the page goes
    // after the last row.
    int position = m_index.table.rows();
    for (int r = 1; r < m_index.table.rows(); ++r)
        if (m_index.pairCode(r).isEmpty()) {
            position = r;
            break;
        }

    m_page = m_hasTyped ? m_typed : PairPage();
    if (m_hasTyped) {
        // The typed page keeps its captions.
    } else if (m_captions.size() == kSlotCount) {
        m_page.captions = m_captions;
    } else {
        setDefaultCaptions(m_page, bigClassIndexOf(c.pet.bigClassName));
    }
    // The first results row is numbered 1 and sized to the result titles, with at least one cell.
    // A typed page with rows past its title row keeps them and only its titles are replaced.
    QStringList firstRow(qMax(qsizetype(1), m_resultTitles.size()), QString());
    firstRow[0] = QStringLiteral("1");
    const QStringList titles = m_resultTitles.isEmpty() ? QStringList{QString()} : m_resultTitles;
    if (m_hasTyped && m_page.results.size() > 1)
        m_page.results[0] = titles;
    else
        m_page.results = {titles, firstRow};
    m_page.setText(SlotPairCode, pairCode);
    // The default name ends in the page number in pair-code page mode, and in the index position
    // otherwise.
    const bool byNumber = flagAt(c.min.minFlags, flag_pos::pageSelectMode) == u'1';
    if (!m_hasTyped || m_page.text(SlotPairName).isEmpty())
        m_page.setText(SlotPairName, (simulation ? QStringLiteral("シミュレーション") : QStringLiteral("新規ペア"))
                                         + QString::number(byNumber ? number.page : position));
    // In simulation mode the page's parent codes carry the PX mark, so the page names the copies
    // rather than the animals.
    const QString suffix = simulation ? kSimulationMark : QString();
    for (const auto& [side, breedSlot, codeSlot] : {std::tuple{&m_male, SlotMaleBreed, SlotMaleCode},
                                                    std::tuple{&m_female, SlotFemaleBreed, SlotFemaleCode}}) {
        const int breed = c.positions.whin();
        const bool listed = breed >= 0 && side->row > 0; // a code given by the opener may have no row
        m_page.setText(breedSlot, listed ? c.master.cell(side->row, breed).left(kMaxBreedLength) : QString());
        m_page.setText(codeSlot, side->code + suffix);
    }
    if (!m_hasTyped || m_page.text(SlotFormed).isEmpty())
        m_page.setText(SlotFormed, todayInDateForm(c, today));
    fillSexSlots(rows);

    // The page, its index row and the master (the parents' own pair codes, the simulation's copies) are
    // written as one change; when they cannot be written nothing of the new pair stays.
    offspring::keepOwnPairCodes(c, m_page);
    const QList<QStringList> indexBefore = m_index.table.allRows();
    const int indexColumns = m_index.table.columns();
    PageSaveOptions options;
    options.position = position;
    options.resultTitles = m_resultTitles;
    const PageSave saved = savePageWithMaster(c, m_index, m_page, options);
    out.messages += saved.messages;
    // Memory is put back only when the write neither saved nor committed. A committed write counts
    // as created.
    if (!saved.saved && !saved.committed) {
        m_index.table.reset(indexBefore, indexColumns);
        c.master.reset(masterBefore, masterColumns);
        c.save1On = changedBefore;
        return out;
    }
    out.created = true;
    out.row = position;
    out.pageNumber = number.page;
    out.pairCode = pairCode;
    return out;
}

} // namespace pairing
