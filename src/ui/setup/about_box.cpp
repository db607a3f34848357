/*
 * Builds a modal version dialog with four labels, an OK button and a download button, and exposes
 * the text builders as static helpers so they can be read without a dialog. The version, the build
 * date and the system line come from those helpers at construction time. "OK" accepts the dialog;
 * the download button also accepts it and then runs the caller's onDownload callback, if one is
 * set.
 */
#include "ui/setup/about_box.h"

#include "model/core/file_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));

    // The version text is appended to the fixed program caption, so the label is complete from the
    // start.
    ProductName = new QLabel(QStringLiteral("コルベナ(KV7)64bit Ver") + versionText(), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    // Bigger and bold than the dialog's own font: three points above whatever size the label
    // inherits.
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    ProductName->setFont(big);
    Copyright = new QLabel(creationDate(), this);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    OsCaption = new QLabel(QStringLiteral("使用OS"), this);
    OsCaption->setObjectName(QStringLiteral("OsCaption"));
    OsName = new QLabel(systemText(), this);
    OsName->setObjectName(QStringLiteral("OsName"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Enter presses OK.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    DownloadButton = new QPushButton(QStringLiteral("ダウンロード"), this);
    DownloadButton->setObjectName(QStringLiteral("DownloadButton"));
    connect(DownloadButton, &QPushButton::clicked, this, &TAboutBox::DownloadButtonClick);

    auto* text = new QVBoxLayout;
    text->addWidget(ProductName);
    text->addWidget(Copyright);
    text->addSpacing(12);
    text->addWidget(OsCaption);
    text->addWidget(OsName);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DownloadButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

QString TAboutBox::versionText()
{
    // Comes from a macro defined at build time, not from any file read at run time.
    return QStringLiteral(KORVENA_VERSION_TEXT);
}

QString TAboutBox::creationDate()
{
    return QStringLiteral("2022.01.15");
}

QString TAboutBox::systemText()
{
    // A plain substring test on the architecture name: a name containing "64" gets "(64bit)", any
    // other name gets "(32bit)".
    const bool wide = QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
    return file_utils::operatingSystemName() + (wide ? QStringLiteral("(64bit)") : QStringLiteral("(32bit)"));
}

void TAboutBox::DownloadButtonClick()
{
    // The dialog is accepted first, so the callback runs with the dialog already hidden.
    accept();
    if (onDownload)
        onDownload();
}
