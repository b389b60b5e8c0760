#include "PostgresCluster.h"

#include <gtest/gtest.h>

namespace {

// Stops the shared PostgreSQL cluster after the last test, so no server is left running.
class ClusterEnvironment : public testing::Environment {
public:
    void TearDown() override { PostgresCluster::StopShared(); }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ClusterEnvironment);
    return RUN_ALL_TESTS();
}
