// placeholder
#include <QtTest>
class TestDetails : public QObject { Q_OBJECT };
QTEST_MAIN(TestDetails)
#include "tst_details.moc"
