#include "shell/pdfviewer.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include <poppler-qt6.h>

namespace velmora {

PdfViewer::PdfViewer(QWidget* parent) : QWidget(parent) {
    doc_ = new QPdfDocument(this);
    view_ = new QPdfView(this);
    view_->setObjectName("qt_pdfview");  // part of the viewer, not a control of its own
    view_->setDocument(doc_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    connect(view_, &QPdfView::zoomFactorChanged, this, [this] { page_tops_.clear(); });
    connect(view_, &QPdfView::zoomModeChanged, this, [this] { page_tops_.clear(); });
}

void PdfViewer::zoomStep(int direction) {
    constexpr qreal kStep = 1.25, kLeast = 0.25, kMost = 8.0;
    // The zoom of the fit to the width is the zoom the steps start from.
    qreal zoom = view_->zoomFactor();
    if (view_->zoomMode() == QPdfView::ZoomMode::FitToWidth && loaded()) {
        const QSizeF page = doc_->pagePointSize(std::max(0, currentPage()));
        const qreal dpi = view_->logicalDpiX() / 72.0;
        const QMargins m = view_->documentMargins();
        if (page.width() > 0)
            zoom = (view_->viewport()->width() - m.left() - m.right()) / (page.width() * dpi);
    }
    const int page = currentPage();
    zoom = std::clamp(direction > 0 ? zoom * kStep : zoom / kStep, kLeast, kMost);
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(zoom);
    // The page read before stays the page shown.
    if (page >= 0) jump_to(page);
}

bool PdfViewer::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) page_tops_.clear();
    if (e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            if (w->angleDelta().y() != 0) zoomStep(w->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    } else if (e->type() == QEvent::KeyPress && o == view_) {
        auto* k = static_cast<QKeyEvent*>(e);
        QScrollBar* bar = view_->verticalScrollBar();
        if (k->modifiers() & Qt::ControlModifier) {
            if (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Equal) {
                zoomStep(1);
                return true;
            }
            if (k->key() == Qt::Key_Minus) {
                zoomStep(-1);
                return true;
            }
        }
        switch (k->key()) {
            case Qt::Key_Home: bar->setValue(bar->minimum()); return true;
            case Qt::Key_End: bar->setValue(bar->maximum()); return true;
            case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
            case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
            default: break;
        }
    }
    return QWidget::eventFilter(o, e);
}

PdfViewer::~PdfViewer() = default;

void PdfViewer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    view_->setGeometry(rect());
}

void PdfViewer::LoadFile(const QString& path) {
    file_ = path;
    page_tops_.clear();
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

// The view scrolls only on a jump to another page than the one its navigator
// holds, which may no longer be the page in view.
void PdfViewer::jump_to(int page) const {
    QPdfPageNavigator* nav = view_->pageNavigator();
    if (nav->currentPage() == page && doc_->pageCount() > 1)
        nav->jump(page + 1 < doc_->pageCount() ? page + 1 : page - 1, QPointF(), 0);
    nav->jump(page, QPointF(), 0);
}

const std::vector<int>& PdfViewer::page_tops() const {
    if (page_tops_.empty() && loaded()) {
        QScrollBar* bar = view_->verticalScrollBar();
        const int at = bar->value();
        for (int p = 0; p < doc_->pageCount(); ++p) {
            jump_to(p);
            page_tops_.push_back(bar->value());
        }
        bar->setValue(at);
    }
    return page_tops_;
}

// The page read: the last page whose top is at or above the top of the view
// (at the end of the document, the last page).
int PdfViewer::currentPage() const {
    if (!loaded()) return -1;
    const std::vector<int>& tops = page_tops();
    const int at = view_->verticalScrollBar()->value();
    if (at >= view_->verticalScrollBar()->maximum() && at > 0) return doc_->pageCount() - 1;
    const auto after = std::upper_bound(tops.begin(), tops.end(), at);
    return after == tops.begin() ? 0 : static_cast<int>(after - tops.begin()) - 1;
}

void PdfViewer::gotoFirstPage() {
    if (loaded()) jump_to(0);
}

std::optional<int> PdfViewer::destinationPage(const QString& name) const {
    if (name.isEmpty() || !names_) return std::nullopt;
    std::unique_ptr<Poppler::LinkDestination> d = names_->linkDestination(name);
    if (!d || d->pageNumber() < 1 || d->pageNumber() > pageCount()) return std::nullopt;
    return d->pageNumber() - 1;
}

void PdfViewer::setNamedDest(const QString& name) {
    if (auto page = destinationPage(name)) jump_to(*page);
}



QString check_pdf_reader(const QString& manual_path) {
    QPdfDocument doc;
    if (QFileInfo::exists(manual_path) && doc.load(manual_path) == QPdfDocument::Error::None && doc.pageCount() > 0)
        return {};
    return QString("The PDF reader cannot open the manual %1").arg(manual_path);
}

}  // namespace velmora
