// Every dialog template of the toolset as the Qt host shows it: one widget per control, of the
// control's kind, with its text, at its place in pixels (x and width times 2, y and height
// times 1.5), reachable by a click; the caption, the client size and a Japanese face that has
// a glyph for every character of every text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

#include "platform/ui/ui.h"
#include "resources/celleditor_dialogs.h"
#include "resources/interpolator_dialogs.h"
#include "resources/recteditor_dialogs.h"
#include "tests/platform/qt/desktop_harness.h"

namespace {

struct TemplateCase {
  const char* name;
  const ui::DialogTemplate* dialogTemplate;
};

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The kind a widget shows, and its text.
std::optional<ui::ControlKind> KindOf(QWidget* widget) {
  if (qobject_cast<QPushButton*>(widget)) return ui::ControlKind::Button;
  if (qobject_cast<QCheckBox*>(widget)) return ui::ControlKind::CheckBox;
  if (qobject_cast<QRadioButton*>(widget)) return ui::ControlKind::RadioButton;
  if (qobject_cast<QLineEdit*>(widget)) return ui::ControlKind::Edit;
  if (qobject_cast<QListWidget*>(widget)) return ui::ControlKind::ListBox;
  if (qobject_cast<QLabel*>(widget)) return ui::ControlKind::Label;
  if (qobject_cast<QGroupBox*>(widget)) return ui::ControlKind::GroupBox;
  return std::nullopt;
}

QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return {};
}

bool JapaneseFace(const QFont& font) {
  const QString family = QFontInfo(font).family();
  return family == QStringLiteral("IPAPGothic") || family == QStringLiteral("Noto Sans CJK JP");
}

// The characters of a text that the widget's face has no glyph for.
QString MissingGlyphs(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  QString missing;
  for (const char32_t c : text.toUcs4()) {
    if (c != U' ' && !metrics.inFontUcs4(c)) missing += QString::fromUcs4(&c, 1);
  }
  return missing;
}

int Ink(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  return dark;
}

class Templates : public testing::TestWithParam<TemplateCase> {};

TEST_P(Templates, EveryControlIsShownAsTheTemplateSays) {
  const ui::DialogTemplate& source = *GetParam().dialogTemplate;
  qttest::Hooks hooks;
  hooks.endOnCancel = true;
  const int result =
      qttest::RunOnDesktop(source, hooks, [&](ui::Window* dialog, qtui::DialogWidget* widget) {
        EXPECT_EQ(Utf8(widget->windowTitle()), source.caption);
        EXPECT_EQ(widget->size(), QSize(source.width * 2, source.height * 3 / 2));
        EXPECT_EQ(widget->minimumSize(), widget->maximumSize()) << "the dialog has a fixed size";
        EXPECT_TRUE(JapaneseFace(widget->font())) << Utf8(QFontInfo(widget->font()).family());
        EXPECT_TRUE(widget->isVisible());

        ASSERT_EQ(dialog->controls.size(), source.controls.size());
        for (size_t i = 0; i < source.controls.size(); ++i) {
          const ui::ControlTemplate& control = source.controls[i];
          QWidget* shown = widget->ControlWidgetAt(i);
          const std::string where = "control " + std::to_string(i) + " (id " +
                                    std::to_string(control.id) + " " + std::string(control.text) +
                                    ")";
          ASSERT_NE(shown, nullptr) << where;
          EXPECT_EQ(shown->parentWidget(), widget) << where;
          EXPECT_TRUE(shown->isVisible()) << where;
          EXPECT_EQ(KindOf(shown), control.kind) << where;
          QRect place(control.x * 2, control.y * 3 / 2, control.width * 2, control.height * 3 / 2);
          // A label may grow downwards to one line of its face, no further.
          if (control.kind == ui::ControlKind::Label && shown->height() != place.height()) {
            place.setHeight(std::max(place.height(), QFontMetrics(shown->font()).height()));
          }
          EXPECT_EQ(shown->geometry(), place) << where;
          EXPECT_EQ(Utf8(TextOf(shown)), control.text) << where;
          EXPECT_TRUE(JapaneseFace(shown->font())) << where;
          EXPECT_EQ(Utf8(MissingGlyphs(shown->font(), FromUtf8(control.text))), "") << where;
          if (control.id != ui::kNoId) {
            EXPECT_EQ(widget->ControlWidget(control.id), shown) << where;
          }
          // A click at the middle of a control reaches it: nothing lies over it, no group box
          // frame in particular.
          if (control.kind != ui::ControlKind::GroupBox) {
            QWidget* hit = widget->childAt(shown->geometry().center());
            EXPECT_TRUE(hit == shown || shown->isAncestorOf(hit))
                << where << " is covered by " << (hit ? hit->metaObject()->className() : "nothing");
          }
        }
        // The close box is command 2, which the procedure ends the dialog with.
        widget->close();
        EXPECT_TRUE(dialog->ended);
      });
  EXPECT_EQ(result, 2);
}

// Dark pixels of a text drawn with a font from the top left of an image with room to spare.
int InkOfText(const QFont& font, const QString& text, QSize size, const QColor& background) {
  QImage image(size.width(), size.height() + 40, QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 10, image.width(), image.height() - 10), Qt::AlignLeft | Qt::AlignTop,
                   text);
  painter.end();
  return Ink(image);
}

// A label shows all of its text: as many dark pixels as the same text drawn with room around
// it, so no descender or "_" is cut by a label one line high.
TEST_P(Templates, LabelsShowAllOfTheirText) {
  const ui::DialogTemplate& source = *GetParam().dialogTemplate;
  qttest::RunOnDesktop(source, {}, [&](ui::Window*, qtui::DialogWidget* widget) {
    for (size_t i = 0; i < source.controls.size(); ++i) {
      auto* label = qobject_cast<QLabel*>(widget->ControlWidgetAt(i));
      if (label == nullptr) continue;
      const int shown = Ink(label->grab().toImage());
      const int whole = InkOfText(label->font(), label->text(), label->size(),
                                  label->palette().color(QPalette::Window));
      EXPECT_EQ(shown, whole) << "label " << Utf8(label->text()) << " shows " << shown << " of its "
                              << whole << " dark pixels";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Resources, Templates,
    testing::Values(TemplateCase{"CellEditor101", &resources::kCellEditorMain},
                    TemplateCase{"CellEditor102", &resources::kCellEditorNumeric},
                    TemplateCase{"RectEditor101", &resources::kRectEditorMain},
                    TemplateCase{"CellInterpolator101", &resources::kInterpolatorMain}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return info.param.name; });

}  // namespace
