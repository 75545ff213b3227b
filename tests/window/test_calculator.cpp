// "Калькулятор": which program is found on PATH, and that every press starts
// it once more, detached and without arguments.
#include "tests/support/lab_fixture.h"

#include "platform/calculator.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testing_support::Lab;

namespace {

// Returns the path of the new file, or an empty string if it can't be opened for writing. With
// executable false the file exists under the right name but carries no execute bit for anyone.
QString makeProgram(const QString &dir, const QString &name, const QByteArray &body, bool executable = true)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(body);
    f.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    f.setPermissions(perms);
    return path;
}

// A file that doesn't exist yet reads as an empty list, so a caller can poll it until a launched
// script has written. Skipping empty parts drops the piece after the last newline: "0\n0\n" gives
// two entries, not three.
QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// PATH for the length of one test.
class PathOverride {
public:
    // The old value is saved in the initialiser list, before the body overwrites the variable.
    explicit PathOverride(const QString &path) : m_saved(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathOverride() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

const QByteArray kIdle = "#!/bin/sh\nexit 0\n";

} // namespace

class TestCalculator : public QObject {
    Q_OBJECT

private slots:
    void findsEachCandidate_data();
    void findsEachCandidate();
    void preferenceOrder();
    void nonExecutableIsSkipped();
    void emptyPathFindsNothing();

    void everyPressLaunchesAgain();
    void noCalculatorReportsNothing();
};

void TestCalculator::findsEachCandidate_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from the program's own list, so a name added there is tested without a change
    // here.
    for (const QString &name : app::calculatorCandidates())
        QTest::newRow(qPrintable(name)) << name;
}

void TestCalculator::findsEachCandidate()
{
    QFETCH(QString, name);
    QTemporaryDir empty, dir;
    QVERIFY(empty.isValid() && dir.isValid());
    const QString program = makeProgram(dir.path(), name, kIdle);
    QVERIFY(!program.isEmpty());
    // The directory without a program comes first, so the search has to go on to the next entry to
    // succeed.
    const QString path = empty.path() + QDir::listSeparator() + dir.path();
    QCOMPARE(app::findCalculator(path), program);
}

void TestCalculator::preferenceOrder()
{
    const QStringList &names = app::calculatorCandidates();
    // With a single name, first and last would be the same file and the comparison would prove
    // nothing.
    QVERIFY(names.size() >= 2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The last choice is created first, so the expected result follows the order of the list, not
    // that of creation.
    makeProgram(dir.path(), names.last(), kIdle);
    const QString preferred = makeProgram(dir.path(), names.first(), kIdle);
    QCOMPARE(app::findCalculator(dir.path()), preferred);
}

void TestCalculator::nonExecutableIsSkipped()
{
    const QStringList &names = app::calculatorCandidates();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeProgram(dir.path(), names.first(), kIdle, false);
    const QString runnable = makeProgram(dir.path(), names.last(), kIdle);
    QCOMPARE(app::findCalculator(dir.path()), runnable);
}

void TestCalculator::emptyPathFindsNothing()
{
    QCOMPARE(app::findCalculator(QString()), QString());
    // A lone separator makes a path of empty entries only, and these too must yield nothing.
    QCOMPARE(app::findCalculator(QString(QDir::listSeparator())), QString());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(app::findCalculator(dir.path()), QString());
}

void TestCalculator::everyPressLaunchesAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = QDir(dir.path()).filePath(QStringLiteral("launches.log"));
    // Records how many arguments it was given.
    const QByteArray script = "#!/bin/sh\necho \"$#\" >> '" + log.toLocal8Bit() + "'\n";
    QVERIFY(!makeProgram(dir.path(), QStringLiteral("xcalc"), script).isEmpty());
    // Set before the window exists and, being destroyed in reverse order, restored only after it
    // is gone. The script still runs with this one directory on PATH, since it names its shell in
    // full and echo is built into the shell.
    const PathOverride path(dir.path());

    Lab lab;
    TForm1 *form = lab.form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->Button3->text(), QStringLiteral("Калькулятор"));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    // The launched scripts write in their own time, hence the retry. Two lines mean two launches,
    // and each "0" is a count of no arguments.
    QTRY_COMPARE(lines(log), QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    QVERIFY(lab.reporter.texts.isEmpty());
    QVERIFY(form->P1->isVisible()); // the calculator changes no screen
}

void TestCalculator::noCalculatorReportsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const PathOverride path(dir.path());
    Lab lab;
    lab.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(lab.form.get()));
    QTest::mouseClick(lab.form->Button3, Qt::LeftButton);
    // Finding no program is not treated as an error: the press leaves no message and the window
    // stays open.
    QVERIFY(lab.reporter.texts.isEmpty());
    QVERIFY(lab.form->isVisible());
}

QTEST_MAIN(TestCalculator)
#include "test_calculator.moc"
