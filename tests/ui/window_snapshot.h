// What a failed or cancelled command must leave as it was in the real window: the whole
// workspace and what both picture views show.
#pragma once

#include <QImage>
#include <QTest>

#include "tests/support/workspace_state_text.h"
#include "ui/Un1Kelvara.h"
#include "ui/picture_view.h"
#include "workspace/workspace.h"

namespace uitest {

struct Snapshot {
  explicit Snapshot(ui::TForm1& form)
      : state(form.Work().State()),
        view(form.Image1->ViewImage().copy()),
        frame(form.Image2->ViewImage().copy()) {}
  workspace::WorkspaceState state;
  QImage view;
  QImage frame;
};

inline void ExpectUnchanged(ui::TForm1& form, const Snapshot& before) {
  const Snapshot after(form);
  QVERIFY2(after.state == before.state, ("now\n" + testsupport::StateText(after.state) +
                                         "before\n" + testsupport::StateText(before.state))
                                            .c_str());
  QCOMPARE(after.view, before.view);
  QCOMPARE(after.frame, before.frame);
}

}  // namespace uitest
