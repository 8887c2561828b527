// velmora-manual: lays out a manual written in Markdown and prints it as a
// PDF with a named destination at every heading that names one.
//
//   velmora-manual --source MANUAL.md --out MANUAL.pdf [--images DIR]...
//                  [--transcripts DIR]
//
// In the source:
//   # Chapter title {#DestName}     a chapter: a new page, destination DestName
//   ## Lab title {#DestName}        a heading with a destination starts a page too
//   @transcript NAME                the console text of NAME.out (from the
//                                   transcripts folder) as a code block, from
//                                   the first prompt after the console's start
//   ![caption](picture.jpg)         a picture from an images folder, read by
//                                   its content, scaled to the page width
#define POINTERHOLDER_TRANSITION 4

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Heading {
    QString dest;  // empty: no destination
};

QString read_text(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// The console text of a transcript from its first prompt line after the
// "Press Enter" start.
QString transcript(const QString& folder, const QString& name) {
    QString text = read_text(QDir(folder).filePath(name + ".out"));
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    int from = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains("Press \"Enter\" to start")) from = i + 1;
    while (from < lines.size() && lines[from].trimmed().isEmpty()) ++from;
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    return lines.mid(from).join('\n');
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption source_option("source", "", "file"), out_option("out", "", "file"),
        images_option("images", "", "folder"), transcripts_option("transcripts", "", "folder");
    parser.addOptions({source_option, out_option, images_option, transcripts_option});
    parser.parse(QCoreApplication::arguments());  // other arguments are passed over
    const QString source = parser.value(source_option), out = parser.value(out_option),
                  transcripts = parser.value(transcripts_option);
    const QStringList images = parser.values(images_option);
    if (source.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: velmora-manual --source FILE.md --out FILE.pdf [--images DIR] [--transcripts DIR]\n");
        return 2;
    }
    try {
        // Destinations of the headings, the transcripts put in.
        std::vector<Heading> headings;
        QStringList md;
        bool fence = false;
        static const QRegularExpression dest_re(R"(^(#{1,6}\s.*?)\s*\{#([A-Za-z0-9_.-]+)\}\s*$)");
        for (const QString& line : read_text(source).split('\n')) {
            QString l = line;
            if (l.endsWith('\r')) l.chop(1);
            if (l.startsWith("```")) fence = !fence;
            if (!fence && l.startsWith("@transcript ")) {
                md << "```" << transcript(transcripts, l.mid(12).trimmed()) << "```";
                continue;
            }
            if (!fence && l.startsWith('#')) {
                const auto m = dest_re.match(l);
                if (m.hasMatch()) {
                    headings.push_back({m.captured(2)});
                    l = m.captured(1);
                } else {
                    headings.push_back({});
                }
            }
            md << l;
        }

        QTextDocument doc;
        QFont base("DejaVu Sans");
        base.setPointSizeF(10);
        doc.setDefaultFont(base);
        auto writer = std::make_unique<QPdfWriter>(out + ".tmp");
        writer->setPageSize(QPageSize(QPageSize::A4));
        writer->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        writer->setTitle(QFileInfo(out).completeBaseName());
        writer->setCreator("velmora-manual");
        const QSizeF page = writer->pageLayout().paintRect(QPageLayout::Inch).size() * 96.0;
        doc.setPageSize(page);

        // The text first: setting it clears the document's resources.
        const QString text = md.join('\n');
        doc.setMarkdown(text);

        // Pictures, read by their content (designer pictures are bitmaps named .jpg).
        static const QRegularExpression img_re(R"(!\[[^\]]*\]\(([^)]+)\))");
        for (auto it = img_re.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            bool found = false;
            for (const QString& dir : images) {
                QImageReader r(QDir(dir).filePath(name));
                r.setDecideFormatFromContent(true);
                QImage img = r.read();
                if (!img.isNull()) {
                    doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
                    found = true;
                    break;
                }
            }
            // A manual printed without one of its pictures is a broken manual.
            if (!found) throw std::runtime_error("picture " + name.toStdString() + " not found in the images folders");
        }

        // Headings: chapters and destinations start a page; pictures fit the page.
        std::vector<std::pair<QString, QTextBlock>> dests;
        std::size_t h = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const int level = b.blockFormat().headingLevel();
            if (level > 0 && h < headings.size()) {
                const Heading& hd = headings[h++];
                if ((level == 1 || !hd.dest.isEmpty()) && b != doc.begin()) {
                    QTextBlockFormat f = b.blockFormat();
                    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    QTextCursor(b).setBlockFormat(f);
                }
                if (!hd.dest.isEmpty()) dests.emplace_back(hd.dest, b);
            }
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QTextFragment frag = it.fragment();
                QTextImageFormat imf = frag.charFormat().toImageFormat();
                if (!imf.isValid()) continue;
                const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(imf.name())).value<QImage>();
                if (img.isNull()) continue;
                const double w = std::min<double>(img.width(), page.width() * 0.9);
                imf.setWidth(w);
                imf.setHeight(img.height() * w / img.width());
                QTextCursor c(&doc);
                c.setPosition(frag.position());
                c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
                c.setCharFormat(imf);
            }
        }
        doc.print(writer.get());
        writer.reset();  // the file is complete once the writer goes
        std::vector<std::pair<std::string, int>> pages;
        for (auto& [name, block] : dests) {
            const double top = doc.documentLayout()->blockBoundingRect(block).top();
            pages.emplace_back(name.toStdString(), static_cast<int>(top / page.height()));
        }
        const std::string tmp = (out + ".tmp").toStdString();

        QPDF pdf;
        pdf.processFile(tmp.c_str());
        auto all = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
        for (auto& [name, index] : pages) {
            if (index < 0 || index >= static_cast<int>(all.size()))
                throw std::runtime_error("destination " + name + " lies beyond the last page");
            QPDFObjectHandle d = QPDFObjectHandle::newArray();
            d.appendItem(all[index].getObjectHandle());
            d.appendItem(QPDFObjectHandle::newName("/Fit"));
            names.replaceKey("/" + name, d);
        }
        pdf.getRoot().replaceKey("/Dests", pdf.makeIndirectObject(names));
        QPDFWriter w(pdf, (out.toStdString() + ".part").c_str());
        w.setStaticID(true);
        w.write();
        QFile::remove(QString::fromStdString(tmp));
        QFile::remove(out);
        if (!QFile::rename(out + ".part", out)) throw std::runtime_error("cannot write " + out.toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-manual: %s\n", e.what());
        return 1;
    }
    return 0;
}
