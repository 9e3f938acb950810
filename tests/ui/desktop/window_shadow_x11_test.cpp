// The window shadow on a real X server without a compositing manager, and
// with a stand-in for one: a client that owns the screen's compositing
// selection, which is all a compositor announces itself by.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "private_x_server.h"
#include "ui/desktop/window_shadow.h"

namespace {

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The target's colour; the root window is white.
const QColor kTargetColour(40, 120, 200);

// One X server and one application on it for the whole test program.
struct X11Shadow : ::testing::Test {
    static void SetUpTestSuite() {
        server = std::make_unique<PrivateXServer>(std::vector<std::string>{"-wr"});
        if (server->display().empty()) return;
        qputenv("DISPLAY", server->display().c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "ui_x11_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        connection = xcb_connect(server->display().c_str(), nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    static void TearDownTestSuite() {
        if (connection) xcb_disconnect(connection);
        application.reset();
        server.reset();
    }
    void SetUp() override {
        if (!application) GTEST_SKIP() << "Xvfb could not be started";
        target = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        QPalette look = target->palette();
        look.setColor(QPalette::Window, kTargetColour);
        target->setPalette(look);
        target->setAutoFillBackground(true);
        target->setGeometry(200, 100, 600, 400);
        ASSERT_TRUE(shadows.attachShadow(target.get(), Qt::black, 5));
        target->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(target.get()));
        ASSERT_TRUE(waitForScreen([this] { return screenPixel(500, 300) == kTargetColour.rgb(); }));
    }

    // Returns the pixel on the screen, as a person sees it.
    static QRgb screenPixel(int x, int y) {
        XcbReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                              static_cast<int16_t>(y), 1, 1, ~0u),
                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < 4) return 0;
        const uint8_t* bgrx = xcb_get_image_data(image.get());
        return qRgb(bgrx[2], bgrx[1], bgrx[0]);
    }

    // Runs the event loop until `done` holds, for up to five seconds.
    static bool waitForScreen(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) QTest::qWait(20);
        return done();
    }

    // Makes this test's own X client the screen's compositing manager, as far
    // as the selection tells; ends when the client lets the selection go.
    xcb_window_t announceCompositor() {
        const xcb_window_t owner = xcb_generate_id(connection);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        XcbReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 13, "_NET_WM_CM_S0"),
                                  nullptr),
            &std::free);
        xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return owner;
    }
    void endCompositor(xcb_window_t owner) {
        xcb_destroy_window(connection, owner);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    static inline std::unique_ptr<PrivateXServer> server;
    static inline std::unique_ptr<QApplication> application;
    static inline xcb_connection_t* connection = nullptr;
    static inline xcb_window_t root = 0;
    WindowShadow shadows;
    std::unique_ptr<QWidget> target;
};

// Without a compositor the shadow's translucent pixels would reach the
// screen opaque, as a black frame round the window: the band stays the root
// window's white, at the edges and at the corners.
TEST_F(X11Shadow, WithoutACompositorTheScreenShowsNoFrame) {
    EXPECT_FALSE(compositorRunning(target.get()));
    EXPECT_FALSE(shadows.shadowOf(target.get())->isVisible());
    const QRect band = target->frameGeometry().adjusted(-5, -5, 5, 5);
    for (QPoint at :
         {QPoint(500, band.top()), QPoint(500, band.top() + 4), QPoint(band.left() + 2, 300),
          QPoint(band.right() - 2, 300), QPoint(500, band.bottom() - 1),
          band.topLeft() + QPoint(4, 4), band.bottomRight() - QPoint(4, 4)}) {
        EXPECT_EQ(screenPixel(at.x(), at.y()), qRgb(255, 255, 255)) << at.x() << "," << at.y();
    }
}

TEST_F(X11Shadow, ShownWhileACompositorRunsAndHiddenWhenItEnds) {
    ShadowWindow* shadow = shadows.shadowOf(target.get());
    const xcb_window_t compositor = announceCompositor();
    EXPECT_TRUE(compositorRunning(target.get()));
    target->move(220, 110);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->geometry(), QRect(215, 105, 610, 410));

    endCompositor(compositor);
    EXPECT_FALSE(compositorRunning(target.get()));
    target->move(240, 120);
    EXPECT_FALSE(shadow->isVisible());
}

}  // namespace
