// A lab exported headless by kestrel-replay and opened in the simulator: the
// network diagram shows the exported picture, and a click on each device's
// icon moves the console to that device.
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "app/areas.h"
#include "common/paths.h"
#include "common/startup.h"
#include "console/ui/frmroutsim.h"
#include "interpreter/tree.h"
#include "networkfiles/loaders.h"
#include "shell/frmkestrelmain.h"
#include "shell/frmnetdgm1.h"
#include "shell/netdiagram.h"
#include "shell/shellwindows.h"
#include "support/shellrig.h"
#include "support/testenv.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

using Simulator = test::ShellRig;

}  // namespace

// Runs a scripted design through kestrel-replay in a separate process, then opens the exported lab
// in an in-process simulator. The export must leave both the lab and its picture on disk before
// the simulator loads them. Each device is then picked by a click at its design coordinates, and
// the shared app state shows which device became current.
class ExportDiagramTest : public QObject {
    Q_OBJECT
private slots:
    void clickOnEachIcon();
};

void ExportDiagramTest::clickOnEachIcon() {
    Simulator sim;
    const fs::path lab = sim.env.root() / "lab1.exp";
    const fs::path actions = fs::path(VELMORA_TEST_SOURCE_DIR) / "designer" / "golden" / "four-devices.actions";
    // The golden actions and a final export line go in as standard input.
    auto r = test::run_process(test::program_dir() / "kestrel-replay", {"--seed", "5"},
                               read_file(actions) + "export " + lab.string() + "\n");
    QVERIFY2(r.status == 0, r.err.c_str());
    QVERIFY2(fs::exists(sim.env.root() / "lab1.jpg"), r.err.c_str());

    sim.main->mnuKestrel->trigger();
    FrmRoutSim* console = sim.main->console();
    QVERIFY(console);
    open_exported_file(sim.app, lab);
    QVERIFY(sim.app.state.net.diagram_from_coordinates);
    QCOMPARE(sim.app.state.net.diagram_picture_path, (sim.env.root() / "lab1.jpg").string());
    // These are the top left corners of the icons, as placed in the golden design.
    const struct {
        const char* host;
        int x, y;
    } devices[] = {{"R1", 100, 100}, {"R2", 300, 100}, {"SW1", 100, 300}, {"PC1", 300, 300}};
    for (const auto& d : devices) {
        // A click on an icon closes the diagram, so each pass opens it again.
        console->Command3->click();
        FrmNetDgm1* diagram = sim.shell->diagram();
        QVERIFY(diagram);
        QVERIFY(diagram->coordinate_mode());
        QCOMPARE(diagram->picnetdgm->picture().size(), QSize(545, 449));
        // Adding 15 lands inside the icon: R2 at 300,100 is clicked at 315,115.
        diagram->picnetdgm_MouseDown(QPoint(d.x + 15, d.y + 15));
        QCOMPARE(sim.app.state.device.current_device, std::string(d.host));
        // Deferred deletes wait for an event loop, so this flushes them before the next pass asks
        // for a diagram.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the diagram closed itself
    }
}

QTEST_MAIN(ExportDiagramTest)
#include "export_diagram_test.moc"
