#include "shell/pdfviewer.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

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
    setFocusProxy(view_);  // the keys of the viewer are the page's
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
    // The line read before stays the line at the top of the view.
    const std::optional<ReadingPlace> place = reading_place();
    zoom = std::clamp(direction > 0 ? zoom * kStep : zoom / kStep, kLeast, kMost);
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(zoom);
    if (place) restore_place(*place);
}

std::optional<PdfViewer::ReadingPlace> PdfViewer::reading_place() const {
    if (!loaded()) return std::nullopt;
    const std::vector<int>& tops = page_tops();
    const int page = currentPage();
    if (page < 0 || page >= static_cast<int>(tops.size())) return std::nullopt;
    const QScrollBar* bar = view_->verticalScrollBar();
    const int end = page + 1 < static_cast<int>(tops.size()) ? tops[page + 1] : bar->maximum() + bar->pageStep();
    const int span = end - tops[page];
    return ReadingPlace{page, span > 0 ? static_cast<double>(bar->value() - tops[page]) / span : 0.0};
}

void PdfViewer::restore_place(const ReadingPlace& place) {
    page_tops_.clear();
    const std::vector<int>& tops = page_tops();
    if (place.page >= static_cast<int>(tops.size())) return;
    QScrollBar* bar = view_->verticalScrollBar();
    const int end = place.page + 1 < static_cast<int>(tops.size()) ? tops[place.page + 1] : bar->maximum() + bar->pageStep();
    bar->setValue(tops[place.page] + static_cast<int>(std::lround(place.fraction * (end - tops[place.page]))));
}

bool PdfViewer::eventFilter(QObject* o, QEvent* e) {
    // A resize lays the pages out anew (at the width's zoom, they grow and
    // shrink): the place read before it, taken while the old layout stands,
    // is put back once the view has its new layout. Of a run of resizes the
    // first one's place counts.
    if (e->type() == QEvent::Resize && o == view_ && !resize_place_ && isVisible()) {
        resize_place_ = reading_place();
        if (resize_place_)
            QTimer::singleShot(0, this, [this] {
                if (const auto place = std::exchange(resize_place_, std::nullopt)) restore_place(*place);
            });
    }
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
