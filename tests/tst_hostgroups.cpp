// placeholder replaced by the group-data suite
#include <QtTest>
class TestHostGroups : public QObject { Q_OBJECT };
QTEST_MAIN(TestHostGroups)
#include "tst_hostgroups.moc"
