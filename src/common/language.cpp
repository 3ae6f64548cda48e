/*
 * Sets the default locale, then loads one translator per catalogue name. The application object
 * must exist first, since it owns the translators.
 */
#include "common/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pf16::language {

QStringList qtCatalogues() {
  // qtbase: widgets, dialogs, print support, SQL; qtmultimedia: the player.
  return {QStringLiteral("qtbase"), QStringLiteral("qtmultimedia")};
}

void install() {
  const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
  QLocale::setDefault(chinese);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const QString& name : qtCatalogues()) {
    auto* t = new QTranslator(QCoreApplication::instance());
    // Tries names such as qtbase_zh_CN in the folder; a translator that finds nothing is deleted,
    // not kept for the application's life.
    if (t->load(chinese, name, QStringLiteral("_"), folder))
      QCoreApplication::installTranslator(t);
    else
      delete t;
  }
}

}  // namespace pf16::language
