// The report engine's tests: one executable, several test classes run in turn.
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

// Factories for the test classes run in turn below; makeBarcodeTest returns a TestBarcode.
std::unique_ptr<QObject> makeExpressionTest();
std::unique_ptr<QObject> makeTemplateTest();
std::unique_ptr<QObject> makePrepareTest();
std::unique_ptr<QObject> makeOutputTest();
std::unique_ptr<QObject> makePreviewTest();
std::unique_ptr<QObject> makeSheetExportTest();
std::unique_ptr<QObject> makeBarcodeTest();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeExpressionTest());
    tests.push_back(makeTemplateTest());
    tests.push_back(makePrepareTest());
    tests.push_back(makeOutputTest());
    tests.push_back(makePreviewTest());
    tests.push_back(makeSheetExportTest());
    tests.push_back(makeBarcodeTest());
    int failed = 0;
    // Each class runs with the same arguments; the sum of their failure counts is the exit code,
    // so it is zero only when every class passed.
    for (const auto& test : tests)
        failed += QTest::qExec(test.get(), argc, argv);
    return failed;
}
