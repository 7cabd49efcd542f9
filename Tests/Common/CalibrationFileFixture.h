// The calibration text a freshly constructed A2T node writes (UE5 Manny/Quinn preset, symmetrical
// editing, the mannequin's bone names, no mapping asset), shared by the JSON writer's tests and the
// node's: UTF-8 bytes, lines joined with CR LF, no final line break.
#pragma once

#include <string>

inline std::string FreshCalibrationFileText()
{
    // Each entry is one line with its tab indentation but no line break; the order of entries is
    // the byte order the expected text has, so keys stay in the sequence shown.
    static const char* const Lines[] = {
    "{",
    "\t\"version\": \"2.0\",",
    "\t\"type\": \"kivamot_a2t_calibration\",",
    "\t\"preset_template\": 0,",
    "\t\"mirror_settings\":",
    "\t{",
    "\t\t\"mirror_edit\": true,",
    "\t\t\"invert_roll\": false,",
    "\t\t\"invert_pitch\": false,",
    "\t\t\"invert_yaw\": false",
    "\t},",
    "\t\"bone_rotations\":",
    "\t{",
    "\t\t\"left_clavicle\": [ 15, 0, 0 ],",
    "\t\t\"left_upperarm\": [ 40, 0, 0 ],",
    "\t\t\"left_lowerarm\": [ 0, -40, 0 ],",
    "\t\t\"left_hand\": [ 0, 0, 0 ],",
    "\t\t\"right_clavicle\": [ 15, 0, 0 ],",
    "\t\t\"right_upperarm\": [ 40, 0, 0 ],",
    "\t\t\"right_lowerarm\": [ 0, -40, 0 ],",
    "\t\t\"right_hand\": [ 0, 0, 0 ],",
    "\t\t\"left_thigh\": [ -3, 0, -5 ],",
    "\t\t\"left_calf\": [ 0, 0, 0 ],",
    "\t\t\"left_foot\": [ 0, 0, 0 ],",
    "\t\t\"right_thigh\": [ -3, 0, -5 ],",
    "\t\t\"right_calf\": [ 0, 0, 0 ],",
    "\t\t\"right_foot\": [ 0, 0, 0 ],",
    "\t\t\"pelvis\": [ 0, 0, 0 ],",
    "\t\t\"spine\": [ 0, 0, 0 ],",
    "\t\t\"chest\": [ 0, 0, 0 ],",
    "\t\t\"up_chest\": [ 0, 0, 0 ],",
    "\t\t\"neck\": [ 0, 0, 0 ],",
    "\t\t\"head\": [ 0, 0, 0 ]",
    "\t},",
    "\t\"bone_names\":",
    "\t{",
    "\t\t\"left_clavicle\": \"clavicle_l\",",
    "\t\t\"left_upperarm\": \"upperarm_l\",",
    "\t\t\"left_lowerarm\": \"lowerarm_l\",",
    "\t\t\"left_hand\": \"hand_l\",",
    "\t\t\"right_clavicle\": \"clavicle_r\",",
    "\t\t\"right_upperarm\": \"upperarm_r\",",
    "\t\t\"right_lowerarm\": \"lowerarm_r\",",
    "\t\t\"right_hand\": \"hand_r\",",
    "\t\t\"left_thigh\": \"thigh_l\",",
    "\t\t\"left_calf\": \"calf_l\",",
    "\t\t\"left_foot\": \"foot_l\",",
    "\t\t\"right_thigh\": \"thigh_r\",",
    "\t\t\"right_calf\": \"calf_r\",",
    "\t\t\"right_foot\": \"foot_r\",",
    "\t\t\"pelvis\": \"pelvis\",",
    "\t\t\"spine\": \"spine_02\",",
    "\t\t\"chest\": \"spine_04\",",
    "\t\t\"up_chest\": \"spine_05\",",
    "\t\t\"neck\": \"neck_01\",",
    "\t\t\"head\": \"head\"",
    "\t},",
    "\t\"alpha\": 1,",
    "\t\"retarget_asset\": \"\",",
    "\t\"use_retarget_asset_bones\": true",
    "}",
    };
    // Built anew on every call from the static table, so callers may edit the returned copy
    // freely.
    std::string Text;
    for (const char* Line : Lines)
    {
        // The separator goes before every line except the first, so the 63 lines give 62 CR LF
        // pairs and no trailing break. Example: after "{" Text is "{", and the next line appends
        // "\r\n\t\"version\": \"2.0\",". The test is Text.empty(), not the loop index, so an empty
        // first entry would drop the separator before the second line.
        Text += (Text.empty() ? "" : "\r\n") + std::string(Line);
    }
    // Its length is the sum of the line lengths plus two bytes per separator.
    return Text;
}
