/*
 * Shows local help pages in a top-level window that deletes itself when closed, so a pointer kept
 * to it dangles after that. The constructor builds the browser and resizeEvent stretches it over
 * the whole window. show_page picks the content first and then brings the window to the front.
 */
#include "shell/frmhelp.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "common/uiport.h"
#include "formkit/placement.h"
#include "formkit/programicon.h"

namespace velmora {

FrmHelp::FrmHelp(const QString& help_folder) : QWidget(nullptr, Qt::Window), folder_(help_folder) {
    setObjectName("frmhelp");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString(kApplicationTitle) + " Help");
    setWindowIcon(program_icon());
    browser = new QTextBrowser(this);
    browser->setObjectName("qt_helpbrowser");
    browser->setOpenExternalLinks(false);
    browser->setSearchPaths({folder_});
    resize(760, 560);
    keep_in_work_area(*this);
}

void FrmHelp::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    browser->setGeometry(rect());
}

void FrmHelp::show_page(const QString& page) {
    const QString path = QDir(folder_).filePath(page);
    // A missing file is caught here, so the reader sees the full path that was tried.
    if (QFileInfo::exists(path)) browser->setSource(QUrl::fromLocalFile(path));
    else browser->setPlainText("The help page " + path + " is not there.");
    show();
    raise();
    activateWindow();
}

}  // namespace velmora
