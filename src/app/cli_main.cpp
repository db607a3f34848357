// korvena-cli: the data root of the program from the command line, without a window.
#include "model/core/app_paths.h"
#include "cli/cli_commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The whole help text: printed to standard output for --help, and to standard error after the
// reason of every wrong use.
QString usage()
{
    return QStringLiteral(
        "使い方: korvena-cli [--data-root フォルダ] コマンド [引数]\n"
        "コマンド:\n"
        "  classes                              大分類・中分類・小分類とコード、ファイル番号の一覧\n"
        "  master 大分類/中分類/小分類 [--format csv|tsv]  個体マスターをCSV（既定）またはTSVで出力\n"
        "  pages 大分類/中分類/小分類 [--format csv|tsv]   ペアリング記録のインデックスをCSV（既定）またはTSVで出力\n"
        "  check 大分類/中分類/小分類           コードチェック（異常が有れば終了コード1）\n"
        "  verify                               データフォルダの全ファイルの検査（破損が有れば終了コード1）\n"
        "  lineage 大分類/中分類/小分類 個体コード [--blood [--own-siblings]]  個体系統図（血縁系統図）\n"
        "  inbreeding 大分類/中分類/小分類 オスのコード メスのコード  ペア近親交配度チェック\n"
        "  backup                               全バックアップ（5世代）\n"
        "  restore 世代 [--other-root]          バックアップの復元（世代 0〜4、0が最新）。\n"
        "                                       --other-root: 別のデータフォルダーのバックアップも復元する\n"
        "  print master|index 大分類/中分類/小分類 --pdf ファイル [--pages 開始-終了]\n"
        "                                       個体マスターかペアリングのインデックスの表をPDFに印刷\n"
        "データフォルダ: --data-root、無ければ環境変数 KORVENA_DATA_ROOT、無ければ既定のデータフォルダ。\n");
}

void print(std::FILE* to, const QString& text)
{
    // toUtf8Output first turns placeholder characters into U+FFFD; the bytes are then written as
    // they are and flushed at once, so what goes to standard output and standard error comes out
    // in the order it was printed.
    const QByteArray bytes = cli::toUtf8Output(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// Standard output first, then standard error; the command's status becomes the exit code.
int finish(const cli::Result& r)
{
    print(stdout, r.out);
    print(stderr, r.err);
    return r.status;
}

// Wrong use exits with 2, apart from the 1 that commands return for a failure or a problem found.
int wrongUse(const QString& why)
{
    print(stderr, why + u'\n' + usage());
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // Printing lays out text with the fonts of a GUI application, on no display.
    bool printing = false;
    // Every argument is scanned before Qt parses them, because the kind of application object has
    // to be chosen before it is built.
    for (int a = 1; a < argc; ++a)
        printing = printing || std::strcmp(argv[a], "print") == 0;
    // The offscreen platform is set only when none was chosen already, and before the application
    // object is made, which is when the platform is read.
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication is a QCoreApplication, so one pointer holds either kind and keeps it alive
    // until main returns.
    const std::unique_ptr<QCoreApplication> app =
        printing ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    // Options of the tool come before the command.
    QStringList rootArgs{args.value(0)};
    qsizetype i = 1;
    // Options are read only up to the first argument that does not start with '-'; that argument
    // is the command and everything after it is its arguments.
    for (; i < args.size() && args[i].startsWith(u'-'); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            print(stdout, usage());
            return 0;
        }
        // --data-root takes the next argument as its value; given last with nothing after it, it
        // falls through to the unknown-option refusal.
        if (a == QStringLiteral("--data-root") && i + 1 < args.size()) {
            rootArgs << a << args[++i];
        } else if (a.startsWith(QStringLiteral("--data-root=")) && a.size() > 12) {
            rootArgs << a;
        } else {
            return wrongUse(QStringLiteral("不明なオプションです: ") + a);
        }
    }
    if (i >= args.size())
        return wrongUse(QStringLiteral("コマンドを指定して下さい。"));
    const QString command = args[i];
    const QStringList rest = args.mid(i + 1);

    // The gathered options are handed to dataRootOverride; an empty answer means no override, and
    // the default root is derived from the program's folder and the documents folder.
    QString root = app_paths::dataRootOverride(rootArgs);
    if (root.isEmpty())
        root = app_paths::defaultDataRoot(QCoreApplication::applicationDirPath(), app_paths::documentsLocation());

    // For every command, read-only ones included, a cut-off change is finished first; its message,
    // if any, goes to standard error, and an empty one writes nothing.
    print(stderr, cli::finishInterruptedChange(root));

    // A command is taken only with its exact number of arguments; a known command with the wrong
    // ones falls through to the refusal near the end.
    if (command == QStringLiteral("classes") && rest.isEmpty())
        return finish(cli::listClasses(root));
    if (command == QStringLiteral("verify") && rest.isEmpty())
        return finish(cli::verify(root));
    if (command == QStringLiteral("check") && rest.size() == 1)
        return finish(cli::checkCodes(root, rest[0]));
    if ((command == QStringLiteral("master") || command == QStringLiteral("pages")) && !rest.isEmpty()) {
        QString format = QStringLiteral("csv");
        const QStringList options = rest.mid(1);
        // The format is taken as two arguments or as one "--format=" argument; mid(9) skips those
        // nine characters, so "--format=tsv" gives "tsv".
        if (options.size() == 2 && options[0] == QStringLiteral("--format"))
            format = options[1];
        else if (options.size() == 1 && options[0].startsWith(QStringLiteral("--format=")))
            format = options[0].mid(9);
        else if (!options.isEmpty())
            return wrongUse(command + QStringLiteral(" の引数が正しくありません。"));
        // The comparison is case-sensitive: "TSV" is refused.
        if (format != QStringLiteral("csv") && format != QStringLiteral("tsv"))
            return wrongUse(QStringLiteral("形式は csv か tsv です: ") + format);
        const cli::TableFormat table = format == QStringLiteral("csv") ? cli::TableFormat::Csv : cli::TableFormat::Tsv;
        return finish(command == QStringLiteral("master") ? cli::exportMaster(root, rest[0], table)
                                                          : cli::exportPages(root, rest[0], table));
    }
    if (command == QStringLiteral("lineage") && rest.size() >= 2) {
        bool blood = false;
        bool ownSiblings = false;
        // The options after the class and the code may come in any order; a repeated one changes
        // nothing.
        for (const QString& option : rest.mid(2)) {
            if (option == QStringLiteral("--blood"))
                blood = true;
            else if (option == QStringLiteral("--own-siblings"))
                ownSiblings = true;
            else
                return wrongUse(QStringLiteral("lineage の引数が正しくありません。"));
        }
        // --own-siblings alone is refused, because it only takes effect together with --blood.
        if (ownSiblings && !blood)
            return wrongUse(QStringLiteral("--own-siblings は --blood と共に指定して下さい。"));
        // A figure of a long line of descent is large: printed line by line.
        return finish(
            cli::lineage(root, rest[0], rest[1], blood, ownSiblings, [](const QString& line) { print(stdout, line); }));
    }
    if (command == QStringLiteral("inbreeding") && rest.size() == 3)
        return finish(cli::inbreeding(root, rest[0], rest[1], rest[2]));
    // At least four arguments: the table kind, the class, and at least one option with its value;
    // the options are read from index 2.
    if (command == QStringLiteral("print") && rest.size() >= 4 &&
        (rest[0] == QStringLiteral("master") || rest[0] == QStringLiteral("index"))) {
        QString pdf;
        int first = 1;
        // A last page of 0 means up to the final page: printTable treats a value of 0 or less that
        // way.
        int last = 0;
        for (qsizetype k = 2; k < rest.size(); ++k) {
            if (rest[k] == QStringLiteral("--pdf") && k + 1 < rest.size()) {
                pdf = rest[++k];
            } else if (rest[k] == QStringLiteral("--pages") && k + 1 < rest.size()) {
                // "3-7" gives pages 3 to 7 and "5" gives 5 to 5; "2-3-4", "0-2" and non-numbers
                // are refused here, while a range such as "7-3" is refused later by printTable.
                const QStringList range = rest[++k].split(u'-');
                // okB starts true, so a range of one number needs only okA.
                bool okA = false, okB = true;
                first = range.value(0).toInt(&okA);
                last = range.size() > 1 ? range[1].toInt(&okB) : first;
                if (range.size() > 2 || !okA || !okB || first < 1 || last < 1)
                    return wrongUse(QStringLiteral("ページ範囲は「開始-終了」の形です: ") + rest[k]);
            } else {
                return wrongUse(QStringLiteral("print の引数が正しくありません。"));
            }
        }
        if (pdf.isEmpty())
            return wrongUse(QStringLiteral("--pdf で書き出すファイルを指定して下さい。"));
        return finish(cli::printTable(root, rest[0] == QStringLiteral("master") ? cli::PrintedTable::Master
                                                                              : cli::PrintedTable::Index,
                                      rest[1], pdf, first, last));
    }
    if (command == QStringLiteral("backup") && rest.isEmpty())
        return finish(cli::backUp(root, app_paths::documentsDir()));
    if (command == QStringLiteral("restore") && (rest.size() == 1 || rest.size() == 2)) {
        bool ok = false;
        const int generation = rest[0].toInt(&ok);
        // Only generations 0 to 4 are accepted, as the usage text says.
        if (!ok || generation < 0 || generation > 4)
            return wrongUse(QStringLiteral("世代は 0 から 4 です: ") + rest[0]);
        // The only second argument allowed is --other-root.
        if (rest.size() == 2 && rest[1] != QStringLiteral("--other-root"))
            return wrongUse(QStringLiteral("restore の引数が正しくありません。"));
        return finish(cli::restore(root, app_paths::documentsDir(), generation, rest.size() == 2));
    }
    // A known command that reaches this point had the wrong arguments, and is told so; any other
    // word is an unknown command.
    const QStringList known{QStringLiteral("classes"), QStringLiteral("master"),  QStringLiteral("pages"),
                            QStringLiteral("check"),   QStringLiteral("verify"),  QStringLiteral("backup"),
                            QStringLiteral("restore"), QStringLiteral("lineage"), QStringLiteral("inbreeding"),
                            QStringLiteral("print")};
    if (known.contains(command))
        return wrongUse(command + QStringLiteral(" の引数が正しくありません。"));
    return wrongUse(QStringLiteral("不明なコマンドです: ") + command);
}
