// The manual viewer: the document as continuous pages, with the three
// operations the manual windows use. The wheel, PageUp/PageDown, Home/End and
// the scroll bar go through every page; Ctrl+wheel and Ctrl+plus/minus zoom.
// Named destinations are resolved from the document's own /Dests and /Names
// trees.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPdfDocument;
class QPdfView;

namespace Poppler {
class Document;
}

namespace velmora {

class PdfViewer : public QWidget {
    Q_OBJECT
public:
    explicit PdfViewer(QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Opens the file; a missing or unreadable file leaves an empty view.
    void LoadFile(const QString& path);
    void gotoFirstPage();
    // Shows the page of a named destination; an empty or unknown name leaves
    // the view where it is.
    void setNamedDest(const QString& name);

    bool loaded() const;
    int pageCount() const;
    int currentPage() const;  // 0-based; -1 without a document
    QString file() const { return file_; }
    // The 0-based page of a named destination, if the document defines it.
    std::optional<int> destinationPage(const QString& name) const;
    QPdfView* view() const { return view_; }

    // Zoom by one step in (+1) or out (-1); the first step leaves the fit to
    // the width.
    void zoomStep(int direction);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The scroll position of each page's top, read from the view's own layout;
    // made anew after a load, a zoom or a resize.
    const std::vector<int>& page_tops() const;
    void jump_to(int page) const;
    // Where the reader is: the page at the top of the view and how far down
    // it the view stands (a fraction of the page and the gap after it).
    struct ReadingPlace {
        int page;
        double fraction;
    };
    std::optional<ReadingPlace> reading_place() const;
    void restore_place(const ReadingPlace& place);
    std::optional<ReadingPlace> resize_place_;

    QPdfDocument* doc_ = nullptr;
    mutable std::vector<int> page_tops_;
    QPdfView* view_ = nullptr;
    std::unique_ptr<Poppler::Document> names_;
    QString file_;
};

// The reader check: the manual must open in the PDF module. Returns an empty
// text when it does, else the message for the learner naming the PDF reader
// and the file.
QString check_pdf_reader(const QString& manual_path);

}  // namespace velmora
