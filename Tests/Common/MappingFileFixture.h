// The mapping file a freshly created asset exports (Unreal Engine preset, no foot indices), shared by
// the JSON writer's tests and the mapping asset's: UTF-8 bytes, lines joined with CR LF, no final line
// break.
#pragma once

#include <string>

inline std::string FreshMappingFileText()
{
    static const char* const Lines[] = {
    "{",
    "\t\"node_0\": \"pelvis\",",
    "\t\"node_1\": \"thigh_l\",",
    "\t\"node_2\": \"thigh_r\",",
    "\t\"node_3\": \"spine_01\",",
    "\t\"node_4\": \"calf_l\",",
    "\t\"node_5\": \"calf_r\",",
    "\t\"node_6\": \"spine_02\",",
    "\t\"node_7\": \"foot_l\",",
    "\t\"node_8\": \"foot_r\",",
    "\t\"node_9\": \"spine_03\",",
    "\t\"node_10\": \"ball_l\",",
    "\t\"node_11\": \"ball_r\",",
    "\t\"node_12\": \"neck_01\",",
    "\t\"node_13\": \"clavicle_l\",",
    "\t\"node_14\": \"clavicle_r\",",
    "\t\"node_15\": \"head\",",
    "\t\"node_16\": \"upperarm_l\",",
    "\t\"node_17\": \"upperarm_r\",",
    "\t\"node_18\": \"lowerarm_l\",",
    "\t\"node_19\": \"lowerarm_r\",",
    "\t\"node_20\": \"hand_l\",",
    "\t\"node_21\": \"hand_r\",",
    "\t\"node_22\": \"index_01_l\",",
    "\t\"node_23\": \"index_01_r\",",
    "\t\"foot_idx_0\": -1,",
    "\t\"foot_idx_1\": -1,",
    "\t\"foot_idx_2\": -1,",
    "\t\"foot_idx_3\": -1,",
    "\t\"foot_idx_4\": -1,",
    "\t\"foot_idx_5\": -1,",
    "\t\"foot_idx_6\": -1,",
    "\t\"foot_idx_7\": -1,",
    "\t\"foot_idx_8\": -1,",
    "\t\"foot_idx_9\": -1,",
    "\t\"foot_idx_10\": -1,",
    "\t\"foot_idx_11\": -1",
    "}",
    };
    std::string Text;
    for (const char* Line : Lines)
    {
        Text += (Text.empty() ? "" : "\r\n") + std::string(Line);
    }
    return Text;
}
