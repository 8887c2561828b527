#include "shell/pdfviewer.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QResizeEvent>

#include <poppler-qt6.h>

namespace velmora {

PdfViewer::PdfViewer(QWidget* parent) : QWidget(parent) {
    doc_ = new QPdfDocument(this);
    view_ = new QPdfView(this);
    view_->setObjectName("qt_pdfview");  // part of the viewer, not a control of its own
    view_->setDocument(doc_);
    view_->setPageMode(QPdfView::PageMode::SinglePage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

PdfViewer::~PdfViewer() = default;

void PdfViewer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    view_->setGeometry(rect());
}

void PdfViewer::LoadFile(const QString& path) {
    file_ = path;
    doc_->close();
    names_.reset();
    if (!QFileInfo::exists(path)) return;
    if (doc_->load(path) != QPdfDocument::Error::None) {
        doc_->close();
        return;
    }
    names_ = Poppler::Document::load(path);
    if (names_ && names_->isLocked()) names_.reset();
}

bool PdfViewer::loaded() const { return doc_->status() == QPdfDocument::Status::Ready && doc_->pageCount() > 0; }

int PdfViewer::pageCount() const { return loaded() ? doc_->pageCount() : 0; }

int PdfViewer::currentPage() const { return loaded() ? view_->pageNavigator()->currentPage() : -1; }

void PdfViewer::gotoFirstPage() {
    if (loaded()) view_->pageNavigator()->jump(0, QPointF(), 0);
}

std::optional<int> PdfViewer::destinationPage(const QString& name) const {
    if (name.isEmpty() || !names_) return std::nullopt;
    std::unique_ptr<Poppler::LinkDestination> d = names_->linkDestination(name);
    if (!d || d->pageNumber() < 1 || d->pageNumber() > pageCount()) return std::nullopt;
    return d->pageNumber() - 1;
}

void PdfViewer::setNamedDest(const QString& name) {
    if (auto page = destinationPage(name)) view_->pageNavigator()->jump(*page, QPointF(), 0);
}

QString check_pdf_reader(const QString& manual_path) {
    QPdfDocument doc;
    if (QFileInfo::exists(manual_path) && doc.load(manual_path) == QPdfDocument::Error::None && doc.pageCount() > 0)
        return {};
    return QString("The PDF reader cannot open the manual %1").arg(manual_path);
}

}  // namespace velmora
