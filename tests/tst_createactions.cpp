// placeholder
#include <QtTest>
class TestCreateActions : public QObject { Q_OBJECT };
QTEST_MAIN(TestCreateActions)
#include "tst_createactions.moc"
