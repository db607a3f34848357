#pragma once

#include "model/lineage/lineage.h"

#include <QString>
#include <QStringList>

// How closely a male and a female are related: the nearest individual in both pedigrees (the crossing)
// and how many generations back it lies on each side.
namespace inbreeding {

// A sex cell that names a male ("♂", "オス", "雄") or a female ("♀", "メス", "雌"), anywhere in the text.
bool isMale(const QString& sex);
bool isFemale(const QString& sex);

struct Crossing
{
    bool found = false;
    int male = 20;   // generations back on the male side (m)
    int female = -1; // generations back on the female side (f)
    int maleDepth = 0;   // the longest node path met on each side (1: no known parents)
    int femaleDepth = 0;
    // One entry per node of each code tree, in node order: "dumy", or the code at the chosen crossing.
    QStringList maList;
    QStringList spList;
    lineage::Tree maleTree;
    lineage::Tree femaleTree;
};

// Builds both code trees and finds the crossing. candidateMode treats a code ending in "PX" (a
// provisional individual of a simulated pairing) as the same individual as the code without it.
Crossing findCrossing(lineage::ParentLinks& links, const QString& maleCode, const QString& femaleCode,
                      bool candidateMode);

// The result message with OK and Cancel (menu mode and the pairing windows' button), without its preview
// line.
QString resultText(const Crossing& crossing);
// The line that follows it: OK opens the preview.
QString previewLine();

// Candidate mode: the degree of kinship (sweetNum, m + f) and whether the pair counts as related
// (sweetflg): not when the allowed degree D (text; not a number counts as 0) is above 0 and below the degree.
struct Kinship
{
    int degree = 0;
    bool related = false;
};
Kinship kinship(const Crossing& crossing, const QString& allowedDegree);

// Menu mode: the male and the female from the two marked rows.
struct MarkedPair
{
    QString male;
    QString female;
    QString refusal;  // no rows marked: shown, nothing else happens
    QString warning;  // ambiguous sex: shown, the check goes on
};
MarkedPair chooseMarkedPair(const CellTable& master, const ColumnPositions& positions, int stColLine, int enColLine);

// A click on the row-number cell of row marks it: with Ctrl as the second row (and as the first while that
// is unset), without Ctrl as the first row only, so a pair can be marked with Ctrl-click and a plain click
// in either order.
void markRow(int& stColLine, int& enColLine, int row, bool ctrl);

} // namespace inbreeding
