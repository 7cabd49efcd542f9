/* Stand-in for the capture vendor's WebSocket client library: its public C interface. */
#ifndef KIVAMOT_WS_SDK_H
#define KIVAMOT_WS_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <cstdbool>
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(_WIN32)
#define KIVAMOT_WS_SDK_API __declspec(dllexport)
#else
#define KIVAMOT_WS_SDK_API __attribute__((visibility("default")))
#endif

/* Number of joints in one pose record. */
#define KIVAMOT_WS_SDK_JOINT_COUNT 24

/* Number of foot-sole points computed by kivamot_ws_sdk_calculate_foot_vertex. */
#define KIVAMOT_WS_SDK_FOOT_POINT_COUNT 12

/* The value that clients pass as the 64-bit integer of the open calls: the protocol revision they
 * speak. The capture application refuses any other value. */
#define KIVAMOT_WS_SDK_PROTOCOL_REVISION ((int64_t)1)

/* One pose sample. Little-endian 32-bit floats, no padding: 396 bytes. Valid only during the
 * callback that delivers it. */
typedef struct QuatMsg
{
    float trans[3];                            /* pelvis translation, metres */
    float quat[KIVAMOT_WS_SDK_JOINT_COUNT][4]; /* per joint x, y, z, w, joint-table order */
} QuatMsg;

#ifdef __cplusplus
static_assert(sizeof(QuatMsg) == 396, "QuatMsg is the 396-byte wire record");
#endif

/* Coordinate convention of trans and quat. Only CoordinateSpace_EngineComponentOffsets (5) is
 * produced by this SDK; the other values are accepted and treated the same way. */
typedef enum CoordinateSpaceType
{
    CoordinateSpace_Raw = 0,
    CoordinateSpace_RightHandedYUp = 1,
    CoordinateSpace_RightHandedZUp = 2,
    CoordinateSpace_LeftHandedYUp = 3,
    CoordinateSpace_LeftHandedZUp = 4,
    /* X forward, Y right, Z up; rotations are component-space offsets from the T-pose; pelvis
     * translation in metres. */
    CoordinateSpace_EngineComponentOffsets = 5,
    CoordinateSpace_Force32Bit = 0x7fffffff
} CoordinateSpaceType;

typedef struct KivamotFloat3
{
    float x, y, z;
} KivamotFloat3;

typedef struct KivamotWsSdk KivamotWsSdk; /* opaque */

typedef void (*KivamotPoseMsgCallback)(const QuatMsg* msg, void* user);
typedef void (*KivamotExceptionCloseCallback)(void* user);

KIVAMOT_WS_SDK_API KivamotWsSdk* kivamot_ws_sdk_new(CoordinateSpaceType space, bool verbose);
KIVAMOT_WS_SDK_API void kivamot_ws_sdk_release(KivamotWsSdk* handle);

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_open(KivamotWsSdk* handle, uint32_t port, const uint8_t* app_id,
                                               size_t app_id_len, int64_t revision);
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_open_with_host(KivamotWsSdk* handle, const char* host, uint32_t port,
                                                         const uint8_t* app_id, size_t app_id_len,
                                                         int64_t revision);
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_close(KivamotWsSdk* handle);

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_set_pose_msg_callback(KivamotWsSdk* handle, void* user,
                                                                KivamotPoseMsgCallback fn);
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_set_exception_close_callback(KivamotWsSdk* handle, void* user,
                                                                       KivamotExceptionCloseCallback fn);
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_get_last_msg(KivamotWsSdk* handle, QuatMsg* out);

/* Foot-sole registration: computes 12 sole points from the foot vertices, fills out when fill_out is
 * 1, and sends the skeleton registration to the capture application. joints holds 24 positions. */
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_calculate_foot_vertex(
    KivamotWsSdk* handle, const KivamotFloat3* left_positions, size_t left_position_count,
    const KivamotFloat3* right_positions, size_t right_position_count, const KivamotFloat3* left_normals,
    size_t left_normal_count, const KivamotFloat3* right_normals, size_t right_normal_count,
    const KivamotFloat3* joints, size_t joint_count, const char* axis_order, KivamotFloat3* out,
    size_t out_count, int32_t fill_out);

#ifdef __cplusplus
}
#endif

#endif
