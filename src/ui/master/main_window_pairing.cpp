// The page directory: the pairing index of the open small class and its window.
#include "ui/master/main_window.h"

#include "model/pairing/pair_store.h"
#include "ui/pairing/pair_form.h"
#include "ui/pairing/pair_index_form.h"

pairing::PairIndex& TForm1::pairIndex()
{
    if (m_pairIndexDir != dirPath() || m_pairIndexCaption.isEmpty())
        ReadPairIndex();
    return m_pairIndex;
}

void TForm1::ReadPairIndex()
{
    // The window of the class left goes with it: its states belong to that index.
    delete m_pairIndexForm;
    m_pairIndexForm = nullptr;
    m_pairIndexDir = dirPath();
    if (m_class.isOpen) {
        // A file that cannot be read leaves the index empty with its read error, never written over; the
        // window says so when it opens.
        pairing::loadPairIndex(m_class, m_pairIndex);
    } else {
        m_pairIndex.clear();
        m_pairIndex.readError.clear();
    }
    m_pairIndexCaption = QStringLiteral("ペアリングIndex(") + pairing::pairIndexPath(m_class) + u')';
}

TPairIndexForm* TForm1::pairIndexForm()
{
    pairIndex();
    if (!m_pairIndexForm)
        m_pairIndexForm = new TPairIndexForm(*this, this);
    return m_pairIndexForm;
}

void TForm1::PairingClick()
{
    if (!m_class.isOpen)
        return;
    if (m_pairForm && m_pairForm->isVisible()) {
        m_pairForm->raise();
        return;
    }
    delete m_pairForm;
    m_pairForm = new TPairForm(*this, this);
    m_pairForm->setWindowFlag(Qt::Window);
    if (!m_pairForm->openPage())
        return;
    m_pairForm->show();
}
