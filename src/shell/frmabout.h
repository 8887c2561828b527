// The About box: the program's icon, title, version and a notice.
#pragma once

#include <QDialog>

#include "formkit/programicon.h"

class QLabel;
class QPushButton;

namespace velmora {

// "Version " and the program's major, minor and revision numbers.
QString program_version_text();

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOK = nullptr;
};

}  // namespace velmora
