// Pose records for tests: every joint carries a usable rotation unless a test says otherwise.
#pragma once

#include "kivamot_ws_sdk.h"

#include <cstring>

inline QuatMsg MakePoseRecord(float X = 0.5f, float Y = 0.5f, float Z = 0.5f, float W = 0.5f)
{
    QuatMsg Msg;
    std::memset(&Msg, 0, sizeof(Msg));
    for (auto& Q : Msg.quat)
    {
        Q[0] = X;
        Q[1] = Y;
        Q[2] = Z;
        Q[3] = W;
    }
    return Msg;
}

inline void SetJointRotation(QuatMsg& Msg, int Joint, float X, float Y, float Z, float W)
{
    Msg.quat[Joint][0] = X;
    Msg.quat[Joint][1] = Y;
    Msg.quat[Joint][2] = Z;
    Msg.quat[Joint][3] = W;
}
