#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The version dialog: program name with its version, the build date and the running system.
class TAboutBox final : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Run by "ダウンロード" after the dialog closed.
    std::function<void()> onDownload;

    QLabel* ProductName = nullptr; // "コルベナ(KV7)64bit Ver" + version
    QLabel* Copyright = nullptr;   // creation date
    QLabel* OsCaption = nullptr;   // "使用OS"
    QLabel* OsName = nullptr;      // system name + "(64bit)" or "(32bit)"
    QPushButton* OKButton = nullptr;
    QPushButton* DownloadButton = nullptr;

    static QString versionText();
    static QString creationDate();
    // The system name followed by its word size.
    static QString systemText();

    void DownloadButtonClick();
};
