/*
 * Resolves pair codes to pairing page files and reads the male, the female and the dissolution
 * date from a page. findPairPage looks a code up in a small class's pair index. readPageParents
 * decodes only as many lines of a page as it needs. filePageSource joins the two into the
 * PageSource the lineage walk calls; it reads the index on the first lookup and keeps it in state
 * that every copy of the returned function shares.
 */
#include "model/lineage/page_source.h"

#include "model/core/cp932_codec.h"
#include "model/core/file_utils.h"
#include "model/core/text_file.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/pairing/pair_page.h"

#include <memory>
#include <optional>

namespace lineage {

// Reads the index again on every call, where filePageSource keeps it. An empty code, or one not in
// the index, leaves page 0 and no error.
PairPageFound findPairPage(const QString& smallClassFolder, const QString& pairCode, bool ownPageMode)
{
    PairPageFound found;
    if (pairCode.isEmpty())
        return found;
    const pair_index::PairLines index = pair_index::readPairLines(smallClassFolder);
    if (!index.error.isEmpty()) {
        found.error = index.error;
        return found;
    }
    const auto line = index.lines.constFind(pairCode);
    if (line == index.lines.constEnd())
        return found;
    found.line = line->line;
    found.badRow = !line->validRow;
    found.page = pair_code::pageNumber(pairCode);
    if (ownPageMode) {
        // With no "-", indexOf gives -1 and left(-1) yields the whole code as the prefix.
        found.prefix = pairCode.left(pairCode.indexOf(u'-'));
        if (found.page == 0)
            found.page = 1;
    }
    return found;
}

PageParentsRead readPageParents(const QString& path, QChar level, const QString& code)
{
    PageParentsRead read;
    QByteArray bytes;
    QString error;
    if (!text_file::readBytes(path, bytes, error)) {
        // A missing page names no parents; one that is there but cannot be read ends the command.
        if (file_utils::exists(path))
            read.error = file_utils::resolvePath(path) + QStringLiteral(": ") + error;
        return read;
    }
    // Only the lines up to the dissolution date are decoded: a walk reads many pages.
    QList<QByteArrayView> lines;
    int tableRows = -1;
    text_file::forEachLine(bytes, [&](QByteArrayView line) {
        lines.append(line);
        if (lines.size() == 1) {
            bool ok = false;
            tableRows = cp932::decode(line).trimmed().toInt(&ok);
            // More table rows than the file has bytes: a damaged count, not a page to look into.
            if (!ok || tableRows < 0 || tableRows > bytes.size())
                tableRows = -1;
            if (tableRows < 0)
                return false;
        }
        return lines.size() <= pairing::slotTextLine(tableRows, level, pairing::SlotDissolved);
    });
    if (tableRows < 0)
        return read;
    // A slot past the collected lines, as in a short file, reads as empty.
    auto slot = [&](int n) {
        const qsizetype at = pairing::slotTextLine(tableRows, level, n);
        return at < lines.size() ? cp932::decode(lines[at]) : QString();
    };
    read.male = slot(pairing::SlotMaleCode);
    read.female = slot(pairing::SlotFemaleCode);
    read.dissolved = slot(pairing::SlotDissolved);
    // isParent and kaisan are set only when code is given and equals the male or the female
    // exactly.
    if (!code.isEmpty() && (code == read.male || code == read.female)) {
        read.isParent = true;
        read.path = path;
        if (!read.dissolved.isEmpty())
            read.kaisan = QStringLiteral("kaisan");
    }
    return read;
}

PageSource filePageSource(const OpenClass& open)
{
    struct State
    {
        DataRoot root;
        ClassNames names;
        QString midCode;
        QString fNo;
        QChar level;
        std::optional<pair_index::PairLines> index;
    };
    // The shared_ptr lets every copy of the returned function share one cached index. The level
    // comes from the class's pair-data level flag.
    auto state = std::make_shared<State>(State{open.root, open.names(),
                                               open.midClassCode(), open.masterFnum,
                                               flagAt(open.min.minFlags, flag_pos::pairDataLevel), std::nullopt});
    return [state](const QString& pairCode) {
        PageParents parents;
        // The index is read on the first lookup only. A read error is kept as well, so every later
        // lookup returns the same error.
        if (!state->index)
            state->index = pair_index::readPairLines(state->root.pairingFolder(state->names));
        if (!state->index->error.isEmpty()) {
            parents.error = state->index->error;
            return parents;
        }
        const auto indexLine = state->index->lines.constFind(pairCode);
        if (indexLine == state->index->lines.constEnd())
            return parents;
        parents.indexLineBad = !indexLine->validRow;
        const int page = pair_code::pageNumber(pairCode);
        // A code in the index whose page number is 0 names no parents, but indexLineBad is still
        // reported.
        if (page == 0)
            return parents;
        // The page path is built from the class's mid code, fNo and the page number, not from the
        // pair code's text. No individual code is passed, so isParent and kaisan stay unset.
        const PageParentsRead read = readPageParents(
            state->root.pageFile(state->names, pair_code::make(state->midCode, state->fNo, page)), state->level);
        parents.male = read.male;
        parents.female = read.female;
        parents.dissolved = read.dissolved;
        parents.error = read.error;
        return parents;
    };
}

} // namespace lineage
