/*
 * Checks what IQStartup::prepareApplication sets up once the application object exists: the
 * application font, display name and style, and translations for both Qt's dialogs and the
 * program's own texts, chosen from the default QLocale. It also checks that the call registers
 * QHEICMovie* and QStdMovie* with the meta-type system, and that the application name,
 * organisation and domain stay untouched. The dialog test is data-driven and calls
 * prepareApplication again for each row. Its rows run in order: German, Japanese, then English and
 * Polish. The last two therefore check that translators installed by earlier rows are removed.
 */
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include "BrvTest.h"
#include "IQStartup.h"
#include "documents/IQFileUtils.h"
#include "documents/QHEICMovie.h"
#include "documents/QStdMovie.h"

// Lets QLocale::Language serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QLocale::Language)

// What the program sets between its application object and its window.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void preparesTheApplication()
    {
        // Both names are unknown before the call, so any later registration comes from
        // prepareApplication and not from the headers.
        QCOMPARE(QMetaType::type("QHEICMovie*"), int(QMetaType::UnknownType));
        QCOMPARE(QMetaType::type("QStdMovie*"), int(QMetaType::UnknownType));
        const QString name = QCoreApplication::applicationName();
        // The default locale is set before preparing, because translations follow it; German gives
        // "Datei" for IDS_FILE below.
        QLocale::setDefault(QLocale(QLocale::German));

        IQStartup::prepareApplication();

        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
        QCOMPARE(QApplication::font().pixelSize(), 13);
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Brivane WebP"));
        // Lower-cased, so the check matches "Fusion" whatever its capitalisation.
        QCOMPARE(QApplication::style()->objectName().toLower(), QStringLiteral("fusion"));
        QCOMPARE(QCoreApplication::translate("MainWindow", "IDS_FILE"), QStringLiteral("Datei"));
        // Name, organisation and domain stay Qt's.
        QCOMPARE(QCoreApplication::applicationName(), name);
        QCOMPARE(QCoreApplication::organizationName(), QString());
        QCOMPARE(QCoreApplication::organizationDomain(), QString());

        // The sources travel as pointers, never as copies.
        for (const char *type : {"QHEICMovie*", "QStdMovie*"}) {
            const int id = QMetaType::type(type);
            QVERIFY2(id != QMetaType::UnknownType, type);
            QCOMPARE(QMetaType::typeName(id), type);
            // A size equal to a pointer's, for example 8 bytes on a 64-bit build, shows that the
            // registered type is the pointer itself.
            QCOMPARE(QMetaType::sizeOf(id), int(sizeof(void *)));
        }
        QStdMovie movie;
        QStdMovie *pointer = &movie;
        // This constructor copies the value found at &pointer, so the variant stores the address
        // of movie.
        const QVariant carried(QMetaType::type("QStdMovie*"), &pointer);
        QCOMPARE(*static_cast<QStdMovie *const *>(carried.constData()), &movie);
    }

    // Qt's own dialogs speak the interface's language: the program's file dialogs, as the open
    // dialog shows them, and the colour dialog.
    void qtDialogsSpeakTheInterfacesLanguage_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("basicColours");
        QTest::newRow("German") << QLocale::German << QStringLiteral("Suchen in:")
                                << QStringLiteral("Datei&name:") << QStringLiteral("Abbrechen")
                                << QStringLiteral("Grundfar&ben");
        QTest::newRow("Japanese") << QLocale::Japanese << QStringLiteral("アドレス:")
                                  << QStringLiteral("ファイル名(&N):")
                                  << QStringLiteral("キャンセル")
                                  << QStringLiteral("基本カラー(&B)");
        // After them, so what they installed must be gone: English stays English, and so does
        // a language that Qt speaks and the interface does not.
        for (QLocale::Language language : {QLocale::English, QLocale::Polish}) {
            QTest::newRow(qPrintable(QLocale::languageToString(language)))
                << language << QStringLiteral("Look in:") << QStringLiteral("File &name:")
                << QStringLiteral("Cancel") << QStringLiteral("&Basic colors");
        }
    }
    void qtDialogsSpeakTheInterfacesLanguage()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(QString, lookIn);
        QFETCH(QString, fileName);
        QFETCH(QString, cancel);
        QFETCH(QString, basicColours);
        // Each row prepares again under its own locale, replacing whatever an earlier row
        // installed.
        QLocale::setDefault(QLocale(language));
        IQStartup::prepareApplication();

        QStringList shown;
        // Records the open dialog's look-in, file-name and Cancel texts, then closes whichever
        // modal appeared so the call below returns. A modal that is not a QFileDialog leaves shown
        // empty, and the comparison then fails.
        BrvTest::answerNextModal([&shown](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (dialog) {
                // Without a button box, an empty Cancel text is recorded, so the comparison fails
                // rather than dereferencing null.
                const auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
                shown << dialog->findChild<QLabel *>("lookInLabel")->text()
                      << dialog->findChild<QLabel *>("fileNameLabel")->text()
                      << (buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : QString());
            }
            modal->close();
        });
        QStringList chosen;
        IQFileUtils::getOpenImageFileNames(nullptr, &chosen, QDir::tempPath(),
                                           QFileDialog::ExistingFiles);
        QCOMPARE(shown, (QStringList{lookIn, fileName, cancel}));

        // The colour dialog is built but never shown; its labels are read from its child widgets.
        // The failure message lists every label, separated by " | ".
        QColorDialog colours;
        QStringList labels;
        for (const QLabel *label : colours.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(basicColours), qPrintable(labels.join(QLatin1String(" | "))));

        // The program's own texts as before.
        QCOMPARE(QCoreApplication::translate("MainWindow", "IDS_FILE"),
                 language == QLocale::German     ? QStringLiteral("Datei")
                 : language == QLocale::Japanese ? QStringLiteral("ファイル")
                                                 : QStringLiteral("File"));
    }
};

// Because QtWidgets is included, QTEST_MAIN creates a QApplication, which setting the font and
// style requires.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
