/*
 * Checks that installTranslators, run after the default locale is set, makes
 * QCoreApplication::translate give each language's own texts, with English filling every gap, and
 * that Qt's own texts follow only where the table expects. languageTable builds its expectations
 * from the TS files through BrvTest::readTsFile. missingTextShowsEnglish installs a translator
 * that knows one text, to see English answer for the rest. fileNamesKeepTheirBytes creates a file
 * under the system codec's bytes and checks that switching languages never changes the locale
 * codec or how names encode. cleanup puts the default locale back to C after each test, so one
 * row's language cannot reach the next.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTextCodec>
#include <QTranslator>

#include <cstdio>

#include "IQTranslators.h"
#include "TsFile.h"

Q_DECLARE_METATYPE(QLocale::Language)

namespace {

// The text the program should show for each (context, source): the language's own
// translation where its file has one, English everywhere else.
QHash<QPair<QString, QString>, QString> expectedTexts(const QString &suffix,
                                                     const QString &englishPath,
                                                     const QString &languagePath)
{
    // English seeds every key. A language file only overrides keys English already has, and only
    // with a non-empty translation, so an untranslated entry keeps English and a key found only in
    // the language file is ignored.
    QHash<QPair<QString, QString>, QString> texts;
    for (const BrvTest::TsMessage &m : BrvTest::readTsFile(englishPath).messages)
        texts.insert({m.context, m.source}, m.translation);
    // For "_en" the own path is the English one, so the second pass is skipped; a language file
    // that does not exist leaves everything in English.
    if (suffix != QLatin1String("_en") && QFile::exists(languagePath)) {
        for (const BrvTest::TsMessage &m : BrvTest::readTsFile(languagePath).messages) {
            if (!m.translation.isEmpty() && texts.contains({m.context, m.source}))
                texts.insert({m.context, m.source}, m.translation);
        }
    }
    return texts;
}

// Knows one interface text and nothing else, like a translation that lags behind English.
class OneTextTranslator : public QTranslator
{
public:
    // Reports itself as holding translations, although it loads no file.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Every other pair gets a null QString, which lets the lookup fall through to the next
        // translator; the test below relies on this to see English.
        if (qstrcmp(context, "MainWindow") == 0 && qstrcmp(source, "IDS_OPEN") == 0)
            return QStringLiteral("Öffnen");
        return QString();
    }
};

} // namespace

class tst_Translators : public QObject
{
    Q_OBJECT

private slots:
    // Captured before any test installs translators, so later tests can prove the codec never
    // moved.
    void initTestCase() { m_startCodec = QTextCodec::codecForLocale(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void languageTable_data();
    void languageTable();
    void missingTextShowsEnglish();
    void fileNamesKeepTheirBytes();

private:
    QTextCodec *m_startCodec = nullptr; // the system's, before any translator was installed
};

void tst_Translators::languageTable_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("suffix");
    // Whether Qt's own texts follow: Qt's translations lack Greek and Norwegian Bokmål, and a
    // language the interface does not speak leaves them in English.
    QTest::addColumn<bool>("qtTranslated");

    // The suffix is compared exactly as written, so Dutch must give "_du" and Spanish "_sp".
    QTest::newRow("Arabic") << QLocale::Arabic << "_ae" << true;
    QTest::newRow("Chinese") << QLocale::Chinese << "_cn" << true;
    QTest::newRow("Danish") << QLocale::Danish << "_da" << true;
    QTest::newRow("Dutch") << QLocale::Dutch << "_du" << true;
    QTest::newRow("French") << QLocale::French << "_fr" << true;
    QTest::newRow("German") << QLocale::German << "_de" << true;
    QTest::newRow("Greek") << QLocale::Greek << "_gr" << false;
    QTest::newRow("Italian") << QLocale::Italian << "_it" << true;
    QTest::newRow("Japanese") << QLocale::Japanese << "_jp" << true;
    QTest::newRow("Norwegian Bokmal") << QLocale::NorwegianBokmal << "_no" << false;
    QTest::newRow("Portuguese") << QLocale::Portuguese << "_pr" << true;
    QTest::newRow("Russian") << QLocale::Russian << "_ru" << true;
    QTest::newRow("Spanish") << QLocale::Spanish << "_sp" << true;
    QTest::newRow("Swedish") << QLocale::Swedish << "_sw" << true;
    QTest::newRow("Turkish") << QLocale::Turkish << "_tk" << true;
    // After fifteen languages: what they installed must be gone again.
    QTest::newRow("English") << QLocale::English << "_en" << false;
    // These rows share the English suffix, and Qt's dialog text must stay English for them.
    QTest::newRow("Polish") << QLocale::Polish << "_en" << false;
    QTest::newRow("Norwegian Nynorsk") << QLocale::NorwegianNynorsk << "_en" << false;
}

void tst_Translators::languageTable()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QString, suffix);
    QFETCH(bool, qtTranslated);

    QCOMPARE(languageSuffix(language), suffix);

    // The locale is set first; installTranslators picks the row's language from it.
    QLocale::setDefault(QLocale(language));
    installTranslators();

    // Each entry pairs the English TS file with the row's own file, once for interface texts and
    // once for update texts.
    const struct {
        QString english;
        QString own;
    } files[] = {
        {BrvTest::interfaceTsPath("_en"), BrvTest::interfaceTsPath(suffix)},
        {BrvTest::updateTsPath("_en"), BrvTest::updateTsPath(suffix)},
    };
    for (const auto &file : files) {
        const auto expected = expectedTexts(suffix, file.english, file.own);
        // An empty map means the English file gave no messages; the failure message names its
        // path.
        QVERIFY2(!expected.isEmpty(), qPrintable(file.english));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QString shown = QCoreApplication::translate(qPrintable(it.key().first),
                                                              it.key().second.toUtf8().constData());
            QVERIFY2(shown == it.value(),
                     qPrintable(QStringLiteral("%1 / %2: \"%3\", expected \"%4\"")
                                    .arg(it.key().first, it.key().second, shown, it.value())));
        }
    }

    // A sample from Qt's own catalogue: it differs from its source only when a Qt translation for
    // the language is loaded.
    const QString fileName = QCoreApplication::translate("QFileDialog", "File &name:");
    // Both directions are checked: a Qt translation present where none is expected fails as well.
    QVERIFY2((fileName != QLatin1String("File &name:")) == qtTranslated, qPrintable(fileName));
}

void tst_Translators::missingTextShowsEnglish()
{
    OneTextTranslator german;
    // The later install for Korean must drop this translator, or IDS_OPEN would still come back
    // German.
    installTranslators(&german, nullptr);

    QCOMPARE(QCoreApplication::translate("MainWindow", "IDS_OPEN"), QStringLiteral("Öffnen"));
    // The keys are identifiers, so getting "File" back proves English answered rather than the raw
    // key.
    QCOMPARE(QCoreApplication::translate("MainWindow", "IDS_FILE"), QStringLiteral("File"));
    QCOMPARE(QCoreApplication::translate("IQBatchDialog", "IDS_DIRECTORY_NOT_EXIST"),
             QStringLiteral("The selected folder does not exist."));
    // Update texts use the English sentence as their source, so a missing translation shows that
    // sentence.
    QCOMPARE(QCoreApplication::translate("Downloader", "Downloading updates"),
             QStringLiteral("Downloading updates"));

    // A language whose files do not load at all still shows English, never a key.
    QLocale::setDefault(QLocale(QLocale::Korean));
    installTranslators();
    QCOMPARE(QCoreApplication::translate("MainWindow", "IDS_OPEN"), QStringLiteral("Open"));
}

// The name holds a non-ASCII letter, so its bytes depend on the codec used to encode it.
void tst_Translators::fileNamesKeepTheirBytes()
{
    // The file as the system names it, written before the program touches any codec.
    const QString name = QStringLiteral("café.png");
    // fopen takes the bytes exactly as given, so the file exists under the start codec's encoding
    // whatever Qt does later.
    const QByteArray systemBytes = m_startCodec->fromUnicode(name);
    FILE *file = std::fopen(systemBytes.constData(), "wb");
    QVERIFY(file);
    QCOMPARE(std::fputs("x", file) >= 0, true);
    QCOMPARE(std::fclose(file), 0);

    // Chinese as well: the language a GBK default would have been made for.
    for (QLocale::Language language : {QLocale::Chinese, QLocale::English}) {
        QLocale::setDefault(QLocale(language));
        installTranslators();
        // QFile, the directory listing and encodeName must all agree with those bytes after each
        // install.
        QVERIFY(QFile::exists(name));
        QVERIFY(QDir::current().entryList(QDir::Files).contains(name));
        QCOMPARE(QFile::encodeName(name), systemBytes);
        // Neither language may replace the locale codec that was in force at start.
        QCOMPARE(QTextCodec::codecForLocale(), m_startCodec);
    }
    QVERIFY(QFile::remove(name));
}

QTEST_GUILESS_MAIN(tst_Translators)
#include "tst_translators.moc"
