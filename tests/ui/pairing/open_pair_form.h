#pragma once

#include "finch_root.h"
#include "model/core/message.h"
#include "model/pairing/pair_store.h"
#include "pedigree_root.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

// The main window on the finch pedigree (six pages), today's backup made, and its pairing window open.
// files runs on the written data root before the main window starts; settings on the started main window
// before the pairing window opens.
struct OpenPairForm
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    std::unique_ptr<TForm1> form;
    TPairForm* pair = nullptr;

    explicit OpenPairForm(const std::function<void(const DataRoot&)>& files = {},
                          const std::function<void(TForm1&)>& settings = {})
    {
        if (!pedigree::write(fx.paths.dataRoot))
            qFatal("fixture");
        if (files)
            files(DataRoot(fx.paths.dataRoot));
        form = std::make_unique<TForm1>(fx.paths);
        form->show();
        QTRY_VERIFY(!form->mStart);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        form->pet.dailyBackupTime = QStringLiteral("00:00");
        form->pet.lastBackupTime =
            QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        if (settings)
            settings(*form);
        messages.messages.clear();
        openWindow();
    }
    ~OpenPairForm()
    {
        if (pair)
            pair->hide();
        form->save1On = 0;
        form->close();
    }
    // The main window's command; a window already there is replaced.
    void openWindow()
    {
        form->findChild<QAction*>(QStringLiteral("Pairing"))->trigger();
        pair = form->pairForm();
    }
    QString box(int slot) const { return pair->eblEdit[size_t(slot - 1)]->text(); }
    QString page(int n) const { return pairing::pageFilePath(form->openedClass(), pedigree::pairCode(n)); }
};
