/*
 * Paints one picture at 16, 32, 48 and 64 pixels and collects the pixmaps in a single QIcon. The
 * icon is built on the first call and returned from then on; since it uses QPixmap, that call has
 * to come after the application object exists.
 */
#include "formkit/programicon.h"

#include <QPainter>
#include <QPixmap>

namespace velmora {

QIcon program_icon() {
    static const QIcon icon = [] {
        QIcon ic;
        for (int size : {16, 32, 48, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            // Shapes are given on a 64-unit grid. At size 16 the factor is 0.25, so the 60-unit
            // square becomes 15 pixels wide.
            const double s = size / 64.0;
            p.scale(s, s);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 128));
            p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
            // A router: a disc with four arrows.
            p.setBrush(QColor(70, 140, 220));
            p.drawEllipse(QRectF(12, 18, 40, 28));
            p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(20, 32), QPointF(30, 32));
            p.drawLine(QPointF(34, 32), QPointF(44, 32));
            p.drawLine(QPointF(32, 22), QPointF(32, 28));
            p.drawLine(QPointF(32, 36), QPointF(32, 42));
            ic.addPixmap(pm);
        }
        return ic;
    }();
    return icon;
}

}  // namespace velmora
