// The help window: the help pages of the program folder's help folder.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace velmora {

class FrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit FrmHelp(const QString& help_folder);
    QTextBrowser* browser = nullptr;
    // Shows a page of the help folder ("index.html"); a missing page shows
    // a line that says so.
    void show_page(const QString& page);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString folder_;
};

}  // namespace velmora
