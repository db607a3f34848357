#include "model/lineage/page_source.h"

#include "model/core/file_utils.h"
#include "model/core/text_file.h"
#include "model/pairing/pair_index_lookup.h"

#include <memory>
#include <optional>

namespace lineage {

namespace {

constexpr int kSlots = 25;
constexpr int kMaleSlot = 4;
constexpr int kFemaleSlot = 6;
constexpr int kDissolvedSlot = 8;

// Where the texts of the slots begin: after the counts, the results table and the captions. Older pages
// hold the captions of slots 1 to 11 and of some added slots, and their texts start with slots 1 to 8.
int firstTextLine(int tableRows, QChar level)
{
    int captions = kSlots;
    if (level == u'0')
        captions = 11;
    else if (level == u'1')
        captions = 11 + 7;
    else if (level == u'2')
        captions = 11 + 8;
    return 2 + tableRows + captions;
}

} // namespace

int pageNumberOf(const QString& pairCode)
{
    const qsizetype dash = pairCode.lastIndexOf(u'-');
    if (dash < 0)
        return 0;
    bool ok = false;
    const int page = pairCode.mid(dash + 1).toInt(&ok);
    return ok && page > 0 ? page : 0;
}

PageSource filePageSource(const OpenClass& open)
{
    struct State
    {
        DataRoot root;
        ClassNames names;
        QString prefix; // mid class code, "P", file number, "-"
        QChar level;
        std::optional<pair_index::PairLines> index;
    };
    auto state = std::make_shared<State>(State{open.root, open.names(),
                                               open.midClassCode() + u'P' + open.masterFnum + u'-',
                                               flagAt(open.min.minFlags, flag_pos::pairDataLevel), std::nullopt});
    return [state](const QString& pairCode) {
        PageParents parents;
        if (!state->index)
            state->index = pair_index::readPairLines(state->root.pairingFolder(state->names));
        if (!state->index->error.isEmpty()) {
            parents.error = state->index->error;
            return parents;
        }
        const auto line = state->index->lines.constFind(pairCode);
        if (line == state->index->lines.constEnd())
            return parents;
        parents.indexLineBad = !line->validRow;
        const int page = pageNumberOf(pairCode);
        if (page == 0)
            return parents;
        const QString path =
            file_utils::resolvePath(state->root.pageFile(state->names, state->prefix + QString::number(page)));
        if (!file_utils::exists(path))
            return parents;
        const text_file::ReadResult file = text_file::readLines(path);
        if (!file.ok) {
            parents.error = path + QStringLiteral(": ") + file.error;
            return parents;
        }
        bool ok = false;
        const int rows = file.lines.value(0).trimmed().toInt(&ok);
        if (!ok || rows < 0)
            return parents;
        const int first = firstTextLine(rows, state->level);
        parents.male = file.lines.value(first + kMaleSlot - 1);
        parents.female = file.lines.value(first + kFemaleSlot - 1);
        parents.dissolved = file.lines.value(first + kDissolvedSlot - 1);
        return parents;
    };
}

} // namespace lineage
