// The pictures of the male and the female on the page panel: loaded after each page read, after a
// parent was chosen and when pictures are switched on; a double-click shows one at full size.
#include "model/core/message.h"
#include "model/pairing/pair_pictures.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"
#include "ui/widgets/double_click_filter.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The picture reduced into the label, its proportions kept. A file that is no picture leaves it empty.
void setPicture(QLabel* label, const QString& file)
{
    label->clear();
    if (file.isEmpty())
        return;
    const QPixmap picture(file);
    if (!picture.isNull())
        label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

void TPairForm::buildPictures()
{
    for (QLabel* image : {Image1, Image2}) {
        image->setAlignment(Qt::AlignCenter);
        const bool male = image == Image1;
        image->installEventFilter(new DoubleClickFilter(this, [this, male] { PictureDblClick(male); }));
    }
    connect(UseImages, &QAction::triggered, this, [this] {
        if (UseImages->isChecked())
            showPictures();
    });
}

void TPairForm::picturesAfterRead()
{
    if (m_session.pagesRead != m_picturesRead)
        showPictures();
}

void TPairForm::showPictures()
{
    m_picturesRead = m_session.pagesRead;
    const pairing::PairPage& p = m_session.page;
    const pairing::ParentPictures pictures =
        pairing::parentPictures(m_main.openedClass(), p.text(pairing::SlotMaleCode), p.text(pairing::SlotFemaleCode));
    setPicture(Image1, pictures.male);
    setPicture(Image2, pictures.female);
    warn(pictures.message);
}

void TPairForm::PictureDblClick(bool male)
{
    const pairing::FullPicture f = pairing::fullPicture(
        m_main.openedClass(), m_session.page.text(male ? pairing::SlotMaleCode : pairing::SlotFemaleCode));
    if (warn(f.message))
        return;
    const QPixmap picture(f.path);
    if (f.path.isEmpty() || picture.isNull())
        return;
    if (PictureWindow)
        PictureWindow->close();
    auto* window = new QDialog(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("PictureWindow"));
    window->setWindowTitle(QFileInfo(f.path).fileName());
    auto* area = new QScrollArea(window);
    auto* label = new QLabel(area);
    label->setObjectName(QStringLiteral("Picture"));
    label->setPixmap(picture);
    area->setWidget(label);
    area->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    QSize size = picture.size() + QSize(4, 4);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    window->resize(size);
    PictureWindow = window;
    window->show();
}
