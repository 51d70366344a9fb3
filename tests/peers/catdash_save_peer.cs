// A .NET program that holds the game's save records the way a C# build of the game
// declares them (nested [Serializable] types of static classes Define and PlayInfo,
// fields in declared order), so its BinaryFormatter can read and write our save files.
// Compiled by the peer test with `mcs -out:<dir>/Catdash.exe`: the assembly is Catdash.
//
//   read FILE       deserialise FILE, print every field in the fixed text form below
//   write FILE      serialise a fully populated record to FILE
//   bench N FILE    time N serialise and N deserialise of the record in FILE
//   convert IN OUT  deserialise IN, serialise the same record with BinaryFormatter to OUT
//
// Text form: one "path=value" line per field; strings quoted with \\, \" and every
// UTF-16 unit outside printable ASCII as \uXXXX; null as null; floats as their bits
// (f:XXXXXXXX); dates as ticks and kind; enumerations as numbers; lists as .count then
// one line per element field.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public static class Define {
  public enum Asset { NONE = 0, DIAMOND = 2, EMERALD = 3 }
  public enum Language { EN = 0, KR = 1, JP = 2, TC = 3, SC = 4 }

  [Serializable]
  public class StageInfo {
    public int stageNumber;
    public string stageName;
  }

  [Serializable]
  public class StageClearInfo : StageInfo {
    public int stars;
    public bool isClear;
  }

  [Serializable]
  public class CatInfo {
    public int catIdx;
    public string catName;
    public Asset asset;
    public int price;
    public string purchaseYN;
    public string shopTitle;
    public string shopContent;
    public string shopMessage;
    public string useYN;
  }

  [Serializable]
  public class GoalInfo {
    public int goalIdx;
    public string goalName;
    public Asset asset;
    public int price;
    public string purchaseYN;
    public string shopTitle;
    public int extraPoint;
    public string useYN;
  }

  [Serializable]
  public class RoomInfo {
    public string itemName;
    public Asset asset;
    public int price;
    public string purchaseYN;
    public string useYN;
  }

  [Serializable]
  public class ActiveRoomItem {
    public string itemName;
    public float posX;
    public float posY;
    public float scaleX;
    public string sprite;
  }
}

public static class PlayInfo {
  [Serializable]
  public class PlayData {
    public string platform;
    public string userId;
    public string email;
    public int diamond;
    public int emerald;
    public List<Define.StageClearInfo> stageClearInfoList;
    public List<Define.CatInfo> myCatInfoList;
    public List<Define.GoalInfo> myGoalInfoList;
    public List<Define.RoomInfo> myRoomInfoList;
    public List<Define.ActiveRoomItem> activeRoomItemList;
    public List<string> activeRoomItemSiblings;
    public int goalPoints;
    public bool itemShield;
    public bool itemClaw;
    public bool bgm;
    public bool sfx;
    public Define.Language language;
    public DateTime lastAdDisplayTime;
    public bool isDisplayAd;
    public long nextRewardTime;
    public int rewardIndex;
  }
}

public static class Peer {
  static string Quote(string s) {
    if (s == null) return "null";
    var b = new StringBuilder("\"");
    foreach (char c in s) {
      if (c == '\\') b.Append("\\\\");
      else if (c == '"') b.Append("\\\"");
      else if (c < 0x20 || c > 0x7E) b.Append("\\u").Append(((int)c).ToString("X4"));
      else b.Append(c);
    }
    return b.Append('"').ToString();
  }

  static string Bits(float f) {
    return "f:" + BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("X8");
  }

  static void List<T>(StringBuilder o, string name, List<T> list, Action<string, T> each) {
    if (list == null) { o.Append(name).Append("=null\n"); return; }
    o.Append(name).Append(".count=").Append(list.Count).Append('\n');
    for (int i = 0; i < list.Count; ++i) {
      string at = name + "[" + i + "]";
      if (list[i] == null) o.Append(at).Append("=null\n");
      else each(at, list[i]);
    }
  }

  static void Line(StringBuilder o, string path, object value) {
    o.Append(path).Append('=').Append(Convert.ToString(value, CultureInfo.InvariantCulture)).Append('\n');
  }

  static string Bool(bool b) { return b ? "true" : "false"; }

  public static string Dump(PlayInfo.PlayData d) {
    var o = new StringBuilder();
    Line(o, "platform", Quote(d.platform));
    Line(o, "userId", Quote(d.userId));
    Line(o, "email", Quote(d.email));
    Line(o, "diamond", d.diamond);
    Line(o, "emerald", d.emerald);
    List(o, "stageClearInfoList", d.stageClearInfoList, (p, r) => {
      Line(o, p + ".stageNumber", r.stageNumber);
      Line(o, p + ".stageName", Quote(r.stageName));
      Line(o, p + ".stars", r.stars);
      Line(o, p + ".isClear", Bool(r.isClear));
    });
    List(o, "myCatInfoList", d.myCatInfoList, (p, r) => {
      Line(o, p + ".catIdx", r.catIdx);
      Line(o, p + ".catName", Quote(r.catName));
      Line(o, p + ".asset", (int)r.asset);
      Line(o, p + ".price", r.price);
      Line(o, p + ".purchaseYN", Quote(r.purchaseYN));
      Line(o, p + ".shopTitle", Quote(r.shopTitle));
      Line(o, p + ".shopContent", Quote(r.shopContent));
      Line(o, p + ".shopMessage", Quote(r.shopMessage));
      Line(o, p + ".useYN", Quote(r.useYN));
    });
    List(o, "myGoalInfoList", d.myGoalInfoList, (p, r) => {
      Line(o, p + ".goalIdx", r.goalIdx);
      Line(o, p + ".goalName", Quote(r.goalName));
      Line(o, p + ".asset", (int)r.asset);
      Line(o, p + ".price", r.price);
      Line(o, p + ".purchaseYN", Quote(r.purchaseYN));
      Line(o, p + ".shopTitle", Quote(r.shopTitle));
      Line(o, p + ".extraPoint", r.extraPoint);
      Line(o, p + ".useYN", Quote(r.useYN));
    });
    List(o, "myRoomInfoList", d.myRoomInfoList, (p, r) => {
      Line(o, p + ".itemName", Quote(r.itemName));
      Line(o, p + ".asset", (int)r.asset);
      Line(o, p + ".price", r.price);
      Line(o, p + ".purchaseYN", Quote(r.purchaseYN));
      Line(o, p + ".useYN", Quote(r.useYN));
    });
    List(o, "activeRoomItemList", d.activeRoomItemList, (p, r) => {
      Line(o, p + ".itemName", Quote(r.itemName));
      Line(o, p + ".posX", Bits(r.posX));
      Line(o, p + ".posY", Bits(r.posY));
      Line(o, p + ".scaleX", Bits(r.scaleX));
      Line(o, p + ".sprite", Quote(r.sprite));
    });
    List(o, "activeRoomItemSiblings", d.activeRoomItemSiblings, (p, s) => Line(o, p, Quote(s)));
    Line(o, "goalPoints", d.goalPoints);
    Line(o, "itemShield", Bool(d.itemShield));
    Line(o, "itemClaw", Bool(d.itemClaw));
    Line(o, "bgm", Bool(d.bgm));
    Line(o, "sfx", Bool(d.sfx));
    Line(o, "language", (int)d.language);
    Line(o, "lastAdDisplayTime", d.lastAdDisplayTime.Ticks + " " + d.lastAdDisplayTime.Kind);
    Line(o, "isDisplayAd", Bool(d.isDisplayAd));
    Line(o, "nextRewardTime", d.nextRewardTime);
    Line(o, "rewardIndex", d.rewardIndex);
    return o.ToString();
  }

  static Define.StageClearInfo Stage(int n, string name, int stars, bool clear) {
    var s = new Define.StageClearInfo();
    s.stageNumber = n; s.stageName = name; s.stars = stars; s.isClear = clear;
    return s;
  }

  static Define.CatInfo Cat(int idx, string name, Define.Asset asset, int price, string purchase,
                            string title, string content, string message, string use) {
    var c = new Define.CatInfo();
    c.catIdx = idx; c.catName = name; c.asset = asset; c.price = price; c.purchaseYN = purchase;
    c.shopTitle = title; c.shopContent = content; c.shopMessage = message; c.useYN = use;
    return c;
  }

  static Define.GoalInfo Goal(int idx, string name, Define.Asset asset, int price, string purchase,
                              string title, int extra, string use) {
    var g = new Define.GoalInfo();
    g.goalIdx = idx; g.goalName = name; g.asset = asset; g.price = price; g.purchaseYN = purchase;
    g.shopTitle = title; g.extraPoint = extra; g.useYN = use;
    return g;
  }

  static Define.RoomInfo Room(string name, Define.Asset asset, int price, string purchase, string use) {
    var r = new Define.RoomInfo();
    r.itemName = name; r.asset = asset; r.price = price; r.purchaseYN = purchase; r.useYN = use;
    return r;
  }

  static Define.ActiveRoomItem Placed(string name, float x, float y, float scale, string sprite) {
    var a = new Define.ActiveRoomItem();
    a.itemName = name; a.posX = x; a.posY = y; a.scaleX = scale; a.sprite = sprite;
    return a;
  }

  // Every kind of value the record can hold: nulls, empty strings, non-ASCII text,
  // several entries per list, two cats marked "Y", negative numbers, extreme values.
  static PlayInfo.PlayData FullRecord() {
    var d = new PlayInfo.PlayData();
    d.platform = "g";
    d.userId = "a1B2_c-3.x";
    d.email = null;
    d.diamond = -5;
    d.emerald = int.MaxValue;
    d.stageClearInfoList = new List<Define.StageClearInfo>();
    d.stageClearInfoList.Add(Stage(1, "Stage1", 3, true));
    d.stageClearInfoList.Add(Stage(7, "Stage7", 0, false));
    d.stageClearInfoList.Add(Stage(-2, "", 2, true));
    d.stageClearInfoList.Add(Stage(50, null, 1, false));
    d.myCatInfoList = new List<Define.CatInfo>();
    d.myCatInfoList.Add(Cat(1, "Cat1", Define.Asset.NONE, 0, "N", "", "", "", "Y"));
    d.myCatInfoList.Add(Cat(4, "Cat4", Define.Asset.EMERALD, 3000, "Y", null, "\u732b \"quoted\" \\ tab\t", "caf\u00e9 \ud83d\ude00", "Y"));
    d.myCatInfoList.Add(Cat(9, null, Define.Asset.DIAMOND, -1, null, null, null, null, null));
    d.myGoalInfoList = new List<Define.GoalInfo>();
    d.myGoalInfoList.Add(Goal(1, "Goal1", Define.Asset.NONE, 0, "N", "SLEEPING GIRL", 0, "N"));
    d.myGoalInfoList.Add(Goal(3, "Goal3", Define.Asset.DIAMOND, 50, "Y", "CAT GIRL", 1, "Y"));
    d.myRoomInfoList = new List<Define.RoomInfo>();
    d.myRoomInfoList.Add(Room("wall_0", Define.Asset.NONE, 0, null, "Y"));
    d.myRoomInfoList.Add(Room("top_3", Define.Asset.EMERALD, 1000, "Y", "N"));
    d.myRoomInfoList.Add(Room("", Define.Asset.NONE, 0, "", ""));
    d.activeRoomItemList = new List<Define.ActiveRoomItem>();
    d.activeRoomItemList.Add(Placed("Girl", 0f, 0f, 1.5f, ""));
    d.activeRoomItemList.Add(Placed("furniture_2", -123.25f, 45.5f, -1f, "sofa"));
    d.activeRoomItemList.Add(Placed("furniture_0", 0.1f, -0.0f, 3.4028235e38f, null));
    d.activeRoomItemSiblings = new List<string>();
    d.activeRoomItemSiblings.Add("furniture_2");
    d.activeRoomItemSiblings.Add("Girl");
    d.activeRoomItemSiblings.Add("");
    d.activeRoomItemSiblings.Add("\u306d\u3053");
    d.goalPoints = 7;
    d.itemShield = true;
    d.itemClaw = false;
    d.bgm = false;
    d.sfx = true;
    d.language = Define.Language.SC;
    d.lastAdDisplayTime = new DateTime(2024, 5, 6, 7, 8, 9, 123, DateTimeKind.Local);
    d.isDisplayAd = false;
    d.nextRewardTime = -638500000000000000L;
    d.rewardIndex = 2;
    return d;
  }

  static PlayInfo.PlayData Read(byte[] bytes) {
    using (var stream = new MemoryStream(bytes)) {
      return (PlayInfo.PlayData)new BinaryFormatter().Deserialize(stream);
    }
  }

  static byte[] Write(PlayInfo.PlayData d) {
    using (var stream = new MemoryStream()) {
      new BinaryFormatter().Serialize(stream, d);
      return stream.ToArray();
    }
  }

  public static int Main(string[] args) {
    try {
      if (args.Length == 2 && args[0] == "read") {
        var text = Encoding.ASCII.GetBytes(Dump(Read(File.ReadAllBytes(args[1]))));
        using (var stdout = Console.OpenStandardOutput()) stdout.Write(text, 0, text.Length);
        return 0;
      }
      if (args.Length == 2 && args[0] == "write") {
        File.WriteAllBytes(args[1], Write(FullRecord()));
        return 0;
      }
      if (args.Length == 3 && args[0] == "convert") {
        File.WriteAllBytes(args[2], Write(Read(File.ReadAllBytes(args[1]))));
        return 0;
      }
      if (args.Length == 3 && args[0] == "bench") {
        int n = int.Parse(args[1], CultureInfo.InvariantCulture);
        byte[] file = File.ReadAllBytes(args[2]);
        PlayInfo.PlayData record = Read(file);
        for (int i = 0; i < n / 10 + 1; ++i) Read(Write(record));  // warm the JIT
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) Write(record);
        double serialise = watch.Elapsed.TotalMilliseconds * 1000.0 / n;
        watch.Restart();
        for (int i = 0; i < n; ++i) Read(file);
        double deserialise = watch.Elapsed.TotalMilliseconds * 1000.0 / n;
        Console.WriteLine("serialize_us=" + serialise.ToString("F3", CultureInfo.InvariantCulture));
        Console.WriteLine("deserialize_us=" + deserialise.ToString("F3", CultureInfo.InvariantCulture));
        return 0;
      }
      Console.Error.WriteLine("usage: Catdash.exe read FILE | write FILE | bench N FILE | convert IN OUT");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}
