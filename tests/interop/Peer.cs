// The other side of the interop test: writes the record files of every case with .NET's
// BinaryFormatter ("write DIR CASES") or reads the files another writer made and checks every
// value ("check DIR CASES"). A case file has one case per line:
//   NAME d1 SCORE d2 B B B B B B promo COUNT B B TICKS KIND TICKS KIND g none
//   NAME ... g COUNT XBITS YBITS B ANGLEBITS TURN SCORE bricks CAP N ITEM... pickups CAP N ITEM...
// where B is 0 or 1, floats are given by their bits, and an ITEM is "x,y[,hp]" or "=k" for the
// same object as item k of the list.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

class Peer
{
    static int failures;

    static void Fail(string what) { failures++; Console.WriteLine("MISMATCH " + what); }

    static void Same<T>(string what, T expected, T actual)
    {
        if (!EqualityComparer<T>.Default.Equals(expected, actual))
            Fail(what + ": expected " + expected + ", got " + actual);
    }

    static float Float(string bits) { return BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(bits)), 0); }
    static uint Bits(float value) { return BitConverter.ToUInt32(BitConverter.GetBytes(value), 0); }
    static bool Flag(string text) { return text == "1"; }

    class Reader
    {
        readonly string[] tokens;
        int next;
        public Reader(string line) { tokens = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries); }
        public string Take() { return tokens[next++]; }
        public void Expect(string word) { if (Take() != word) throw new FormatException("expected " + word); }
    }

    class Case
    {
        public string name;
        public SaveData_Progress progress = new SaveData_Progress();
        public SaveData_Setting setting = new SaveData_Setting();
        public SaveData_PromoCondition promo = new SaveData_PromoCondition();
        public SaveData_GameStatus game = new SaveData_GameStatus();
        public List<string> brickItems = new List<string>();
        public List<string> pickUpItems = new List<string>();
    }

    static List<T> ReadList<T>(Reader reader, List<string> items, Func<string[], T> make) where T : class
    {
        int capacity = int.Parse(reader.Take());
        int count = int.Parse(reader.Take());
        var list = new List<T>(capacity);
        for (int i = 0; i < count; i++) {
            string item = reader.Take();
            items.Add(item);
            list.Add(item.StartsWith("=") ? list[int.Parse(item.Substring(1))] : make(item.Split(',')));
        }
        return list;
    }

    static Case Parse(string line)
    {
        var reader = new Reader(line);
        var c = new Case { name = reader.Take() };
        reader.Expect("d1");
        c.progress._score_Best = int.Parse(reader.Take());
        reader.Expect("d2");
        c.setting._tutorialPlayed = Flag(reader.Take());
        c.setting._onSound = Flag(reader.Take());
        c.setting._showRequestRating = Flag(reader.Take());
        c.setting._showContactPoint = Flag(reader.Take());
        c.setting._showContactPoint_Selected = Flag(reader.Take());
        c.setting._onDarkMode = Flag(reader.Take());
        reader.Expect("promo");
        c.promo._playCount = int.Parse(reader.Take());
        c.promo._isRated = Flag(reader.Take());
        c.promo._isFacebookVisited = Flag(reader.Take());
        c.promo._expiredTime_RequestRate = new DateTime(long.Parse(reader.Take()), (DateTimeKind)int.Parse(reader.Take()));
        c.promo._expiredTime_RequestFacebookVisit = new DateTime(long.Parse(reader.Take()), (DateTimeKind)int.Parse(reader.Take()));
        reader.Expect("g");
        string first = reader.Take();
        if (first == "none")
            return c;
        var s = new GameStatus();
        s._ballCount = int.Parse(first);
        s._ballPositionX = Float(reader.Take());
        s._ballPositionY = Float(reader.Take());
        s._shootStarted = Flag(reader.Take());
        s._shootAngle = Float(reader.Take());
        s._currentTurn = int.Parse(reader.Take());
        s._currentScore = int.Parse(reader.Take());
        reader.Expect("bricks");
        s._brickData_List = ReadList(reader, c.brickItems,
            p => new BrickData { _locationX = int.Parse(p[0]), _locationY = int.Parse(p[1]), _hp = int.Parse(p[2]) });
        reader.Expect("pickups");
        s._pickUpData_List = ReadList(reader, c.pickUpItems,
            p => new PickUpData { _locationX = int.Parse(p[0]), _locationY = int.Parse(p[1]) });
        c.game._status = s;
        return c;
    }

    static void Save(string path, object record)
    {
        using (var file = File.Create(path))
            new BinaryFormatter().Serialize(file, record);
    }

    static T Load<T>(string path) where T : class
    {
        try {
            using (var file = File.OpenRead(path)) {
                object read = new BinaryFormatter().Deserialize(file);
                T record = read as T;
                if (record == null)
                    Fail(path + ": read a " + (read == null ? "null" : read.GetType().Name));
                return record;
            }
        } catch (Exception error) {
            Fail(path + ": " + error.GetType().Name + ": " + error.Message);
            return null;
        }
    }

    static void CheckList<T>(string what, List<string> items, List<T> expected, List<T> actual, Action<string, T, T> compare) where T : class
    {
        if (actual == null) { Fail(what + " is null"); return; }
        Same(what + " count", expected.Count, actual.Count);
        for (int i = 0; i < Math.Min(expected.Count, actual.Count); i++) {
            string item = items[i];
            if (item.StartsWith("=")) {
                if (!ReferenceEquals(actual[i], actual[int.Parse(item.Substring(1))]))
                    Fail(what + "[" + i + "] is not the same object as item " + item.Substring(1));
                continue;
            }
            for (int j = 0; j < i; j++)
                if (ReferenceEquals(actual[i], actual[j]))
                    Fail(what + "[" + i + "] is the same object as item " + j);
            compare(what + "[" + i + "]", expected[i], actual[i]);
        }
    }

    static void Check(string folder, Case c)
    {
        string at = c.name + "/";
        var progress = Load<SaveData_Progress>(Path.Combine(folder, "d1"));
        if (progress != null)
            Same(at + "_score_Best", c.progress._score_Best, progress._score_Best);
        var setting = Load<SaveData_Setting>(Path.Combine(folder, "d2"));
        if (setting != null) {
            Same(at + "_tutorialPlayed", c.setting._tutorialPlayed, setting._tutorialPlayed);
            Same(at + "_onSound", c.setting._onSound, setting._onSound);
            Same(at + "_showRequestRating", c.setting._showRequestRating, setting._showRequestRating);
            Same(at + "_showContactPoint", c.setting._showContactPoint, setting._showContactPoint);
            Same(at + "_showContactPoint_Selected", c.setting._showContactPoint_Selected, setting._showContactPoint_Selected);
            Same(at + "_onDarkMode", c.setting._onDarkMode, setting._onDarkMode);
        }
        var promo = Load<SaveData_PromoCondition>(Path.Combine(folder, "PromoCondition"));
        if (promo != null) {
            Same(at + "_playCount", c.promo._playCount, promo._playCount);
            Same(at + "_isRated", c.promo._isRated, promo._isRated);
            Same(at + "_isFacebookVisited", c.promo._isFacebookVisited, promo._isFacebookVisited);
            Same(at + "_expiredTime_RequestRate ticks", c.promo._expiredTime_RequestRate.Ticks, promo._expiredTime_RequestRate.Ticks);
            Same(at + "_expiredTime_RequestRate kind", c.promo._expiredTime_RequestRate.Kind, promo._expiredTime_RequestRate.Kind);
            Same(at + "_expiredTime_RequestFacebookVisit ticks", c.promo._expiredTime_RequestFacebookVisit.Ticks, promo._expiredTime_RequestFacebookVisit.Ticks);
            Same(at + "_expiredTime_RequestFacebookVisit kind", c.promo._expiredTime_RequestFacebookVisit.Kind, promo._expiredTime_RequestFacebookVisit.Kind);
        }
        var game = Load<SaveData_GameStatus>(Path.Combine(folder, "g"));
        if (game == null)
            return;
        GameStatus e = c.game._status, a = game._status;
        if (e == null || a == null) {
            if (e != a)
                Fail(at + "_status: expected " + (e == null ? "null" : "a status") + ", got " + (a == null ? "null" : "a status"));
            return;
        }
        Same(at + "_ballCount", e._ballCount, a._ballCount);
        Same(at + "_ballPositionX", Bits(e._ballPositionX), Bits(a._ballPositionX));
        Same(at + "_ballPositionY", Bits(e._ballPositionY), Bits(a._ballPositionY));
        Same(at + "_shootStarted", e._shootStarted, a._shootStarted);
        Same(at + "_shootAngle", Bits(e._shootAngle), Bits(a._shootAngle));
        Same(at + "_currentTurn", e._currentTurn, a._currentTurn);
        Same(at + "_currentScore", e._currentScore, a._currentScore);
        Same(at + "_isGameOver", false, a._isGameOver);
        CheckList(at + "_brickData_List", c.brickItems, e._brickData_List, a._brickData_List, (w, x, y) => {
            Same(w + "._locationX", x._locationX, y._locationX);
            Same(w + "._locationY", x._locationY, y._locationY);
            Same(w + "._hp", x._hp, y._hp);
        });
        CheckList(at + "_pickUpData_List", c.pickUpItems, e._pickUpData_List, a._pickUpData_List, (w, x, y) => {
            Same(w + "._locationX", x._locationX, y._locationX);
            Same(w + "._locationY", x._locationY, y._locationY);
        });
    }

    static int Main(string[] args)
    {
        if (args.Length != 3 || (args[0] != "write" && args[0] != "check")) {
            Console.WriteLine("usage: Peer.exe write|check DIR CASES");
            return 2;
        }
        foreach (string line in File.ReadAllLines(args[2])) {
            if (line.Trim().Length == 0)
                continue;
            Case c = Parse(line);
            string folder = Path.Combine(args[1], c.name);
            if (args[0] == "write") {
                Directory.CreateDirectory(folder);
                Save(Path.Combine(folder, "d1"), c.progress);
                Save(Path.Combine(folder, "d2"), c.setting);
                Save(Path.Combine(folder, "PromoCondition"), c.promo);
                Save(Path.Combine(folder, "g"), c.game);
            } else {
                Check(folder, c);
            }
        }
        Console.WriteLine(failures == 0 ? "OK" : failures + " mismatches");
        return failures == 0 ? 0 : 1;
    }
}
