/*
 * Sends clicks on the main window's tab strip: the tab bar and a tab's centre come from SSTab1,
 * and a click is a left press and then a release, each sent straight to the target.
 */
#include "tests/cvdesk/mapping/feature_page_fixture.h"

#include <QTabBar>

namespace feature_test {

QWidget* FeaturePageTest::tab_bar() const { return w->SSTab1().tabBar(); }

QPoint FeaturePageTest::tab_center(int i) const { return w->SSTab1().tabBar()->tabRect(i).center(); }

void FeaturePageTest::click_at(QWidget* target, QPoint at) {
  QMouseEvent press_event(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press_event);
  // The release reports no buttons held, because the left button is up once it is released.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace feature_test
