/* The SDK's public headers are C headers: they must compile on their own as C. */
#include "kivamot_ws_sdk.h"
#include "kivamot_ws_sdk_diagnostics.h"

int KivamotHeadersCompileAsC(void)
{
    return (int)sizeof(QuatMsg) + (int)sizeof(KivamotWsSdkCounters);
}
