// The record classes as the game's C# code library declares them. Compiled into a library named
// Assembly-CSharp, so that .NET's formatter writes and expects the same library name as the game.
using System;
using System.Collections.Generic;

[Serializable] public class SaveData { }

[Serializable] public class SaveData_Progress : SaveData { public int _score_Best; }

[Serializable] public class SaveData_Setting : SaveData
{
    public bool _tutorialPlayed;
    public bool _onSound = true;
    public bool _showRequestRating = true;
    public bool _showContactPoint = true;
    public bool _showContactPoint_Selected;
    public bool _onDarkMode;
}

[Serializable] public class SaveData_PromoCondition : SaveData
{
    public int _playCount;
    public bool _isRated;
    public bool _isFacebookVisited;
    public DateTime _expiredTime_RequestRate = DateTime.Now;
    public DateTime _expiredTime_RequestFacebookVisit = DateTime.Now;
}

[Serializable] public class GameStatus
{
    public int _ballCount;
    public float _ballPositionX;
    public float _ballPositionY;
    public bool _shootStarted;
    public float _shootAngle;
    public int _currentTurn;
    public int _currentScore;
    public bool _isGameOver;
    public List<BrickData> _brickData_List = new List<BrickData>();
    public List<PickUpData> _pickUpData_List = new List<PickUpData>();
}

[Serializable] public class BrickData { public int _locationX; public int _locationY; public int _hp; }

[Serializable] public class PickUpData { public int _locationX; public int _locationY; }

[Serializable] public class SaveData_GameStatus : SaveData { public GameStatus _status; }
