// placeholder
#include <QtTest>
class TestModel : public QObject { Q_OBJECT };
QTEST_MAIN(TestModel)
#include "tst_model.moc"
