// Fixed request values of the three channels, in one place. They are the
// services' own parameters and carry no one's credentials.
#pragma once

#include <string>
#include <string_view>

#include "core/service_hosts.h"

// Channel 1: the analytics cookies sent after the csrftoken pair.
inline constexpr std::string_view kChannel1AnalyticsCookies =
    "Hm_lvt_22ea01af58ba2be0fec7c11b25e88e6c=1604597514,1604601061,1604608997; "
    "Hm_lpvt_22ea01af58ba2be0fec7c11b25e88e6c=1604609012";

// Returns the nine-line header block of the channel-1 query, every line
// ending in CR LF, with `csrfToken` in its Cookie line.
std::string channel1QueryHeaders(const ServiceEndpoint& site, const std::string& csrfToken);

// Channel 3: the cookie text of both requests (15 pairs).
inline constexpr std::string_view kChannel3Cookie =
    "BIDUPSID=933A42210ADCE7537566E95225E50C64; "
    "PSTM=1600000000; "
    "BAIDUID=D2C03045F79AAD31C4079BAEC26B58C9:FG=1; "
    "BD_UPN=34E65; "
    "H_PS_PSSID=33479_37784_25835_33870_30969_19800_12235_15674_23748_31104_15276_23335_35379_"
    "28189_183321; "
    "BDORZ=1D30CD478A3C600BE153966D6C17E916; "
    "BD_HOME=C; "
    "delPer=8; "
    "BD_CK_SAM=A; "
    "PSINO=2; "
    "H_PS_645EC=c05ccba4973d899681d425969d8e74ddf8ae5c6a9a1899a4f38ca599b5fbb84ae82545593c2cf74"
    "714a3aab0b76e8d2b; "
    "BDSVRTM=9B4; "
    "COOKIE_SESSION=59703_24861_99099_25260_53297_30063_48848_73029_63527_36195_10429_92198_"
    "71770_41506_42996_30472_69861_48734_49288_22913_70239_66432_20436_63741_44868_48613_46173_"
    "24808_24407_4822_46529_63407_98517_79563_16306_2329_98548_59199_76795_81062_9013_85261_"
    "61650_97761_61846_78727_42675_92444_7731_12316_66574_5174_21339_13284_87497_33715_72103_"
    "44088_9195_623_74262_51786_10538_3222_20398_33678_86237_43235_34941_35190_25708_30703_87897_"
    "86480_517_21197_57593_78055_23864_64599_36953_38658_67980_43360_76241_49684_61017_18067_"
    "49248_19995_65894_43336_91234_91589_41911_3; "
    "BA_HECTOR=49BBCBD6037AE1EAC7ECE3D0; "
    "ZD_ENTRY=uxczbhwabruhmwrlsifmrmurcahudlholg";

// Channel 3: the search URL's fixed oq (O) and rsv_t (T) values.
inline constexpr std::string_view kChannel3SearchOq = "360491728305164";
inline constexpr std::string_view kChannel3SearchRsvT =
    "3NG3huhZtl4%2F27nwhCZDH7rCkurGNaS%2BGci80oCj9MAprqQ%2F3BaJm3Q7kKdVnT6vcX9e";

// Channel 3: the two header fields of both requests, in this order.
inline constexpr std::string_view kChannel3ClientIp = "[ranip]";
inline constexpr std::string_view kChannel3UserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400";
