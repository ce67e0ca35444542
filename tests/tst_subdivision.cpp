// placeholder replaced by the subdivision suite
#include <QtTest>
class TestSubdivision : public QObject { Q_OBJECT };
QTEST_MAIN(TestSubdivision)
#include "tst_subdivision.moc"
