#include "app/aboutbox.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <array>

#include "common/appinfo.h"
#include "common/controls.h"
#include "common/msgbox.h"

namespace pf16::app {

namespace {

// Where the registry names the system-information tool.
const QByteArray kSysInfoKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QByteArray kSysInfoValue = QByteArrayLiteral("PATH");
const QByteArray kSysInfoLocKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QByteArray kSysInfoLocValue = QByteArrayLiteral("MSINFO");
const QString kSysInfoFile = QStringLiteral("MSINFO32.EXE");

// READ_CONTROL and the six specific key rights.
constexpr quint32 kKeyAccess = 0x2003F;
constexpr quint32 kValueBufferSize = 1024;

// The box's own icon: a blue disc with a white "i".
QIcon aboutIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 255));
  p.drawEllipse(QRectF(1, 1, 30, 30));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(13.5, 6, 5, 5));
  p.drawRoundedRect(QRectF(13.5, 13, 5, 13), 1.5, 1.5);
  p.end();
  return QIcon(pm);
}

// Starts a program by its path, no shell in between; false when it cannot.
bool startProgram(const QString& path) {
  return !path.isEmpty() && QProcess::startDetached(path, {});
}

}  // namespace

AboutBox::AboutBox() : Form(kDesignName) {
  setCaption(QStringLiteral("关于"));
  setFrame(Border::Sizable, false, false, false);
  setClientSizeTwips(6015, 3720);
  setCentredOnScreen(true);
  setWindowIcon(aboutIcon());

  QLabel* family = ui::label(this, QStringLiteral("Label5"), QStringLiteral("Lumatra系列软件"), 840,
                             360, 4455, 375);
  ui::setFont(family, QStringLiteral("楷体_GB2312"), 15.75);
  ui::setForeColor(family, ui::rgb(128, 128, 255));

  QLabel* title = ui::label(this, QStringLiteral("Label4"), QStringLiteral("16PF性格特质测试"),
                            1560, 1080, 3015, 375);
  ui::setFont(title, QStringLiteral("楷体_GB2312"), 15.75, true);
  ui::setForeColor(title, ui::rgb(255, 0, 0));

  QLabel* version = ui::label(this, QStringLiteral("lblVersion"),
                              QStringLiteral("VER 3.3  FOR WINDOWS 98 /2000/XP"), 1455, 1800);
  version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ui::setFont(version, QStringLiteral("Times New Roman"), 9);
  ui::setForeColor(version, ui::rgb(0, 0, 255));

  // The etched rule above the buttons: the white line under the grey one.
  addDesignLine({120, 2760, 5669, 2760, ui::rgb(255, 255, 255), 2});
  addDesignLine({90, 2760, 5654, 2760, ui::rgb(128, 128, 128), 1});

  QPushButton* ok = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("确定"), 4440, 2880,
                               1260, 345);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  QPushButton* sysInfo = ui::button(this, QStringLiteral("cmdSysInfo"),
                                    QStringLiteral("系统信息(&S)"), 4440, 3315, 1245, 345);
  sysInfo->setAutoDefault(true);

  connect(ok, &QPushButton::clicked, this, [this] { hide(); });
  connect(sysInfo, &QPushButton::clicked, this, [this] { startSysInfo(); });
}

void AboutBox::load() { setCaption(QStringLiteral("关于 ") + kAppTitle); }

// Enter presses "确定" unless another button has the focus (that button takes
// Enter itself); Esc always presses "确定".
void AboutBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      if (event->modifiers() & ~Qt::KeypadModifier) break;
      control<QPushButton>(QStringLiteral("cmdOK"))->click();
      return;
    default:
      break;
  }
  Form::keyPressEvent(event);
}

void AboutBox::startSysInfo() {
  bool started = false;
  try {
    QString sysInfoPath;
    if (getKeyValue(registry::kLocalMachine, kSysInfoKey, kSysInfoValue, sysInfoPath)) {
      // The path is not checked before the start.
      started = startProgram(sysInfoPath);
    } else if (getKeyValue(registry::kLocalMachine, kSysInfoLocKey, kSysInfoLocValue,
                           sysInfoPath)) {
      const QString file = sysInfoPath + QDir::separator() + kSysInfoFile;
      const QFileInfo info(file);
      if (info.isFile() && !info.isHidden()) started = startProgram(file);
    }
  } catch (const RegistryValueError&) {
    started = false;
  }
  if (!started) msgbox::show(QStringLiteral("此时系统信息不可用"));
}

bool AboutBox::getKeyValue(registry::Key keyRoot, const QByteArray& keyName,
                           const QByteArray& subKeyRef, QString& keyVal) {
  registry::Reader& reg = registry::reader();
  registry::Key key = 0;
  keyVal.clear();
  if (reg.openKey(keyRoot, keyName, kKeyAccess, &key) != registry::kSuccess) return false;
  // The key is closed on every way out, a failure included.
  struct Closer {
    registry::Reader& reg;
    registry::Key key;
    ~Closer() { reg.closeKey(key); }
  } closer{reg, key};

  std::array<unsigned char, kValueBufferSize> buffer{};
  quint32 length = kValueBufferSize;
  quint32 type = registry::kNone;
  if (reg.queryValue(key, subKeyRef, &type, buffer.data(), &length) != registry::kSuccess)
    return false;
  if (length == 0) throw RegistryValueError("registry value without data");

  QByteArray data(reinterpret_cast<const char*>(buffer.data()),
                  qsizetype(std::min(length, kValueBufferSize)));
  if (data.endsWith('\0')) data.chop(1);

  switch (type) {
    case registry::kString:
      keyVal = QString::fromLocal8Bit(data);
      break;
    case registry::kDword:
      // The bytes from the last to the first, each in hexadecimal digits
      // without a leading zero.
      keyVal = QStringLiteral("&h");
      for (qsizetype i = data.size() - 1; i >= 0; --i)
        keyVal += QString::number(quint8(data.at(i)), 16).toUpper();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace pf16::app
