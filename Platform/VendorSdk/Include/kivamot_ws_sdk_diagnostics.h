/* Stand-in for the capture vendor's WebSocket client library: result codes and diagnostics beyond the
 * core interface of kivamot_ws_sdk.h (whose function set is fixed). */
#ifndef KIVAMOT_WS_SDK_DIAGNOSTICS_H
#define KIVAMOT_WS_SDK_DIAGNOSTICS_H

#include "kivamot_ws_sdk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the int32_t functions. 0 is success; every failure is negative. */
#define KIVAMOT_WS_SDK_OK 0
#define KIVAMOT_WS_SDK_E_INVALID_ARGUMENT (-1) /* null handle, bad port, app id, host or foot data */
#define KIVAMOT_WS_SDK_E_BUSY (-2)             /* open while already open or opening: close first */
#define KIVAMOT_WS_SDK_E_RESOLVE (-3)          /* host name did not resolve to an IPv4 address */
#define KIVAMOT_WS_SDK_E_CONNECT (-4)          /* TCP connection refused or unreachable */
#define KIVAMOT_WS_SDK_E_TIMEOUT (-5)          /* open did not complete within the open timeout */
#define KIVAMOT_WS_SDK_E_HANDSHAKE (-6)        /* not a capture application: upgrade or welcome failed */
#define KIVAMOT_WS_SDK_E_REVISION (-7)         /* the application refused the protocol revision */
#define KIVAMOT_WS_SDK_E_REFUSED (-8)          /* the application refused the hello for another reason */
#define KIVAMOT_WS_SDK_E_NOT_CONNECTED (-9)    /* needs an open connection */
#define KIVAMOT_WS_SDK_E_CLOSED (-10)          /* close was called while open was in progress */
#define KIVAMOT_WS_SDK_E_WRONG_THREAD (-11)    /* open called from inside an SDK callback */
#define KIVAMOT_WS_SDK_E_NO_DATA (-12)         /* get_last_msg before any record arrived */
#define KIVAMOT_WS_SDK_E_INTERNAL (-13)        /* out of memory */
#define KIVAMOT_WS_SDK_E_QUEUE_FULL (-14)      /* too many messages wait to be sent: the application is not reading */

/* Longest time open and open_with_host block: resolve, connect, WebSocket handshake and welcome. */
#define KIVAMOT_WS_SDK_OPEN_TIMEOUT_MS 3000

/* Running totals since the handle was created. Counters only grow. */
typedef struct KivamotWsSdkCounters
{
    uint64_t frames_received;        /* pose frames accepted: each went to the pose callback if one was set */
    uint64_t frames_wrong_size;      /* binary frames that were neither a pose frame nor a control message */
    uint64_t text_frames;            /* text frames: the protocol has none from the application */
    uint64_t malformed_messages;     /* control messages with a known tag but a bad length or content */
    uint64_t sequence_gaps;          /* samples missing between consecutive pose frames of a connection */
    uint64_t registrations_sent;
    uint64_t registrations_accepted;
    uint64_t registrations_rejected;
    uint64_t connections_opened;     /* successful opens */
    uint64_t connections_lost;       /* exception-close events */
} KivamotWsSdkCounters;

/* Copies min(size, sizeof(KivamotWsSdkCounters)) bytes of the counters into out. */
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_get_counters(KivamotWsSdk* handle, KivamotWsSdkCounters* out,
                                                       size_t size);

/* The fields that followed the most recently delivered record: its sequence number and the capture
 * application's monotonic send time in seconds. Inside a pose callback they belong to the record being
 * delivered. Any out pointer may be null. E_NO_DATA before the first record. */
KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_get_last_frame_info(KivamotWsSdk* handle, uint64_t* sequence,
                                                              double* capture_seconds);

#ifdef __cplusplus
}
#endif

#endif
